/*
 * Export marker of libmavrik: the library is built with hidden visibility,
 * so only what a public header marks with RM_API is part of its interface.
 */
#ifndef MAVRIK_EXPORT_H
#define MAVRIK_EXPORT_H

#define RM_API __attribute__((visibility("default")))

#endif
