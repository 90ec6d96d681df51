/* The product libraries as the demonstration front end reaches them: loaded
 * by name with dlopen, as any front end does, and every entry point found
 * by its exported name. The front end links none of them. */
#ifndef TOOLS_DEMO_LIBRARY_H
#define TOOLS_DEMO_LIBRARY_H

namespace demo {

/* Loads libmavrik.so and libvrk.so by name. False, with a message, when
 * either fails to load. */
bool LoadLibraries();

/* The exported symbol `name` of the loaded libraries. A name that neither
 * exports ends the demonstration with a message and status 1: the front
 * end uses nothing else. */
void* Symbol(const char* name);

template <class F>
F* Entry(const char* name) {
  return reinterpret_cast<F*>(Symbol(name));
}

}  // namespace demo

/* The exported entry point `name`, typed by its declaration in the public
 * headers: DEMO_ENTRY(LRM_InitLib)(). */
#define DEMO_ENTRY(name) (::demo::Entry<decltype(name)>(#name))

#endif
