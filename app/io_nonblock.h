// io_nonblock.h - opening named pipes and reading single bytes from them with
// a time-out.
#pragma once

#include <cstdint>

// Opens a named pipe for reading without waiting for a writer; later reads
// block. Returns the descriptor, or -1 when the path cannot be opened or is
// not a named pipe.
int io_open_read(const char *path);
// Opens a named pipe for writing, waiting until a reader exists. Returns the
// descriptor, or -1 when the path cannot be opened or is not a named pipe;
// anything else at the path is neither created, truncated nor written.
int io_open_write(const char *path);
void io_close(int fd);
int io_putc(int fd, char c);
int io_getc(int fd);

// The one poll-and-read helper. The receiver needs its four outcomes, not a
// byte count: a writer that has gone away must be told from mere silence.
enum class io_wait_result { byte, timeout, hangup, error };
// Waits up to timeout_ms for one byte of fd.
io_wait_result io_wait_byte(int fd, int timeout_ms, unsigned char *c);
// Waits up to timeout_ms for input on fd and reads what is there, up to size
// bytes, into buf; *got is the count read (with io_wait_result::byte only).
io_wait_result io_wait_read(int fd, int timeout_ms, unsigned char *buf, int size, int *got);

// The same as a count: 1 for a byte, -1 on error, 0 for silence or a writer
// that has gone away.
int io_getc_timeout(int fd, int timeout_ms, unsigned char *c);
