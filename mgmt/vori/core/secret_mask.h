/*
 * What a caller of the model reads in place of a secret (a CHAP secret):
 * eight asterisks when a secret is stored, the empty text when none is.
 * The back end itself takes a secret from the property's stored value.
 */
#ifndef VORI_CORE_SECRET_MASK_H
#define VORI_CORE_SECRET_MASK_H

inline constexpr const char* VORI_SECRET_MASK = "********";

/* The text shown for the stored value `stored` of a secret. */
inline const char* vori_secret_shown(const char* stored) {
  return stored == nullptr || stored[0] == '\0' ? "" : VORI_SECRET_MASK;
}

#endif
