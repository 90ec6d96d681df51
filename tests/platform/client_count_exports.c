/* A hosting program written in C finds the client-count entry points of
 * libmavrik by their C names and calls them as a later client would:
 * neither touches the hardware for a count that is not the first or the
 * last. */
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (library == NULL) {
    fprintf(stderr, "%s\n", dlerror());
    return 1;
  }
  int32_t (*client_init)(int32_t) = NULL;
  void (*client_exit)(int32_t) = NULL;
  *(void**)&client_init = dlsym(library, "backend_client_init");
  *(void**)&client_exit = dlsym(library, "backend_client_exit");
  if (client_init == NULL || client_exit == NULL) {
    fprintf(stderr, "backend_client_init %p, backend_client_exit %p\n", *(void**)&client_init,
            *(void**)&client_exit);
    return 1;
  }
  const int32_t second = client_init(2);
  client_exit(1);
  printf("backend_client_init(2) = %d\n", (int)second);
  dlclose(library);
  return second == 0 ? 0 : 1;
}
