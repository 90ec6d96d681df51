/* The model's last status as the tests read it. */
#ifndef TESTS_MGMT_VORI_VORI_LAST_STATUS_H
#define TESTS_MGMT_VORI_VORI_LAST_STATUS_H

#include <string>

#include "vori/vori_api.h"

struct LastStatus {
  VORI_status_t code = -1;
  std::string text;
};

inline LastStatus Last() {
  LastStatus s;
  char text[VORI_LAST_STATUS_SIZE];
  VORI_get_last_status(&s.code, text);
  s.text = text;
  return s;
}

#endif
