/* The export mark of the platform library's functions and classes. */
#ifndef PORT_EXPORT_H
#define PORT_EXPORT_H

#define PORT_API __attribute__((visibility("default")))

#endif
