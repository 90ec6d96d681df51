#include "demo_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace demo {
namespace {

void* mavrik = nullptr;
void* vrk = nullptr;

void* Open(const char* file) {
  void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) std::fprintf(stderr, "cvn_demo: %s\n", dlerror());
  return handle;
}

}  // namespace

bool LoadLibraries() {
  mavrik = Open("libmavrik.so");
  vrk = Open("libvrk.so");
  return mavrik != nullptr && vrk != nullptr;
}

void* Symbol(const char* name) {
  for (void* handle : {mavrik, vrk}) {
    if (handle == nullptr) continue;
    if (void* symbol = dlsym(handle, name)) return symbol;
  }
  std::fprintf(stderr, "cvn_demo: %s is not exported by libmavrik.so or libvrk.so\n", name);
  std::exit(1);
}

}  // namespace demo
