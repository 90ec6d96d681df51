#include "demo_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

namespace demo {
namespace {

void* mavrik = nullptr;
void* vrk = nullptr;

/* By name, through the program's run path; else from the build tree's
 * library folder, since a sanitizer runtime that intercepts dlopen makes
 * itself the caller whose run path is searched. */
void* Open(const char* file) {
  if (void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL)) return handle;
  const std::string error = dlerror();
  if (void* handle = dlopen((std::string(CVN_DEMO_LIBRARY_DIR) + "/" + file).c_str(), RTLD_NOW | RTLD_LOCAL))
    return handle;
  std::fprintf(stderr, "cvn_demo: %s\n", error.c_str());
  return nullptr;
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
