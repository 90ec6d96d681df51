/*
 * The fixed texts of the backend statuses and the pairing of a backend code
 * with its text as the last status.
 */
#ifndef VORI_CORE_STATUS_TEXTS_H
#define VORI_CORE_STATUS_TEXTS_H

#include "vori/vori_status.h"

/* Lowest and highest backend status; the table has one text for each. */
constexpr VORI_status_t VORI_BACKEND_STATUS_FIRST = 16;
constexpr VORI_status_t VORI_BACKEND_STATUS_LAST = 341;
constexpr int VORI_BACKEND_STATUS_COUNT = VORI_BACKEND_STATUS_LAST - VORI_BACKEND_STATUS_FIRST + 1;

extern const char* const vori_backend_error_strings[VORI_BACKEND_STATUS_COUNT];

/* The text of backend status `code`, or nullptr outside 16 to 341. */
const char* vori_backend_status_text(VORI_status_t code);

/* Sets backend status `code` with its table text as the last status;
 * returns `code`. A code outside 16 to 341 is stored with the empty text. */
VORI_status_t vori_set_backend_status(VORI_status_t code);

#endif
