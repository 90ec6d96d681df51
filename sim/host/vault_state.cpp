/* The state of the simulated storage-encryption client library, shared by
 * the tests and the stand-in library in one process. */
#include "vault_client.h"

namespace sim::vault {

State& TheLibrary() {
  static State state;
  return state;
}

void Reset() { TheLibrary() = State{}; }

}  // namespace sim::vault
