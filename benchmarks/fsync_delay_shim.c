/* Preloaded into a benchmark: every fsync and fdatasync waits
   KORVINTA_FSYNC_DELAY_MS milliseconds (default 200) before it flushes, as
   a slow USB stick, an SD card or network storage makes them wait. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <time.h>

static void Delay(void) {
  const char* value = getenv("KORVINTA_FSYNC_DELAY_MS");
  long ms = value ? atol(value) : 200;
  struct timespec wait = {ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&wait, &wait) != 0) {
  }
}

int fsync(int fd) {
  static int (*real)(int);
  if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
  Delay();
  return real(fd);
}

int fdatasync(int fd) {
  static int (*real)(int);
  if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");
  Delay();
  return real(fd);
}
