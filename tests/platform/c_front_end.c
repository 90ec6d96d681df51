/* A front end written in C: it includes every public header and calls one
 * function of each library. */
#include <stdio.h>

#include "public_headers.h"

int main(void) {
  char version[31];
  char text[128];
  VRK_GetLibVer(version);
  if (RM_StatusString(0, text, sizeof text) != 0) return 1;
  printf("libvrk %s; status 0: %s\n", version, text);
  return 0;
}
