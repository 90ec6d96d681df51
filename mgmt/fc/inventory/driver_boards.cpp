#include "mavrik/fc_adapter.h"

VRK_ADAPTER_INFO adapters[256] = {};
