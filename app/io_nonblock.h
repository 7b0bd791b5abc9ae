// io_nonblock.h - opening named pipes and reading single bytes from them with
// a time-out.
#pragma once

#include <cstdint>

// Opens a path for reading without waiting for a writer; later reads block.
// Returns the descriptor or -1.
int io_open_read(const char *path);
// Opens a path for writing; for a named pipe this waits until a reader
// exists. Returns the descriptor or -1.
int io_open_write(const char *path);
void io_close(int fd);
int io_putc(int fd, char c);
int io_getc(int fd);

// Waits up to timeout_ms for a byte. Returns what the read returned (1 for a
// byte, 0 at end of file, -1 on error), or 0 when nothing could be read.
int io_getc_timeout(int fd, int timeout_ms, unsigned char *c);

// The outcome of waiting for one byte, telling a time-out from a writer that
// has gone away.
enum class io_wait_result { byte, timeout, hangup, error };
io_wait_result io_wait_byte(int fd, int timeout_ms, unsigned char *c);
