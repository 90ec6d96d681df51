/* A converged model for tests of a started library: it knows the
 * functions a test adds, answers their feature tags and attribute getters
 * from what the test sets, and counts the refreshes asked of it. Install()
 * registers it and rebuilds the feature list's model object; Remove() (and
 * the destructor) go back to no converged model. Every answer not set is
 * "not supported" (251) for attributes and 0 for feature tags. */
#ifndef TESTS_MGMT_FC_FAKE_CONVERGED_MODEL_H
#define TESTS_MGMT_FC_FAKE_CONVERGED_MODEL_H

#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "cna/cna_model.h"
#include "fc/converged_model.h"
#include "fc/feature_list.h"
#include "mavrik/status.h"
#include "mavrik/types.h"

namespace fc_test {

// Stands in for the converged model with a table of callbacks that answer from one static map,
// keyed by the eight bytes of the port name. A test adds functions and calls Install(); the
// callbacks then find a function by name and read what the test put in its maps. The map belongs
// to the class and not to the object, so two fakes alive at once would share it, and Remove() on
// either empties it for both.
class FakeConvergedModel {
 public:
  struct Function {
    std::map<uint32_t, uint32_t> features;
    std::map<uint32_t, std::string> texts;
    std::map<uint32_t, uint32_t> int32s;
    std::map<uint32_t, uint64_t> int64s;
    unsigned refreshes = 0;
    uint32_t last_refresh_mode = 0;
  };

  FakeConvergedModel() = default;
  FakeConvergedModel(const FakeConvergedModel&) = delete;
  FakeConvergedModel& operator=(const FakeConvergedModel&) = delete;
  ~FakeConvergedModel() { Remove(); }

  /* The function named `name`, added when new. */
  Function& Add(const HBA_NAME& name) { return Functions()[Key(name)]; }
  // at() throws std::out_of_range for a name not added, where Add() would create it. References
  // from both stay valid while more functions are added, until Remove() clears the map.
  Function& Of(const HBA_NAME& name) { return Functions().at(Key(name)); }

  void Install() {
    // Static, so the registered address stays good after this call returns. Later calls reuse the
    // table, which works because the callbacks look functions up afresh.
    static const ConvergedModel table = Table();
    RegisterConvergedModel(&table);
    CvnInitCNAMgmt(1);
  }
  void Remove() {
    // After an explicit Remove() the map is empty, so the destructor returns here and does not
    // rebuild the model again.
    if (Functions().empty()) return;
    Functions().clear();
    RegisterConvergedModel(nullptr);
    CvnInitCNAMgmt(1);
  }

 private:
  using NameKey = std::array<uint8_t, 8>;
  static NameKey Key(const HBA_NAME& name) {
    NameKey key;
    std::memcpy(key.data(), name.wwn, key.size());
    return key;
  }
  static std::map<NameKey, Function>& Functions() {
    static std::map<NameKey, Function> functions;
    return functions;
  }
  static Function* Find(const HBA_NAME& name) {
    auto it = Functions().find(Key(name));
    return it == Functions().end() ? nullptr : &it->second;
  }
  // The member pointer picks which of the three attribute maps is searched. When the function or
  // the id is not found, *out keeps its old value.
  template <class Map, class T>
  static uint32_t Answer(const HBA_NAME& name, Map Function::*map, uint32_t id, T* out) {
    Function* f = Find(name);
    if (f == nullptr) return RM_STATUS_ERROR;
    auto it = (f->*map).find(id);
    if (it == (f->*map).end()) return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
    *out = it->second;
    return RM_STATUS_OK;
  }

  static ConvergedModel Table() {
    static int object = 0;
    // Entries not replaced below keep what TheConvergedModel() returned. The lambdas capture
    // nothing and reach the test's data through Find().
    ConvergedModel t = TheConvergedModel();
    t.make = [](CCvnFeatureList*, const char*) { return reinterpret_cast<CCvnCNAMgmt*>(&object); };
    t.destroy = [](CCvnCNAMgmt*) {};
    t.is_built = [](const CCvnCNAMgmt* model) { return model != nullptr; };
    t.function_by_current_mac = [](const CCvnCNAMgmt*, HBA_NAME, HBA_NAME*) { return false; };
    t.knows_function = [](const CCvnCNAMgmt*, HBA_NAME name) { return Find(name) != nullptr; };
    t.feature = [](CCvnCNAMgmt*, HBA_NAME name, uint32_t tag, uint32_t* answer) {
      Function* f = Find(name);
      if (f == nullptr) return uint32_t{RM_STATUS_ERROR};
      auto it = f->features.find(tag);
      *answer = it == f->features.end() ? 0 : it->second;
      return uint32_t{RM_STATUS_OK};
    };
    t.feature_list = [](CCvnCNAMgmt*, HBA_NAME name, uint32_t count, uint8_t* answers) {
      Function* f = Find(name);
      if (f == nullptr) return uint32_t{RM_STATUS_ERROR};
      for (uint32_t tag = 0; tag < count; ++tag) {
        auto it = f->features.find(tag);
        // Answers are one byte wide here but 32 bits in the single query: a tag set to 256 reads
        // 256 there and 0 here.
        answers[tag] = it == f->features.end() ? 0 : static_cast<uint8_t>(it->second);
      }
      return uint32_t{RM_STATUS_OK};
    };
    t.attribute_int32 = [](HBA_NAME name, uint32_t id, uint32_t* value) {
      return Answer(name, &Function::int32s, id, value);
    };
    t.attribute_int64 = [](HBA_NAME name, uint32_t id, uint64_t* value) {
      return Answer(name, &Function::int64s, id, value);
    };
    t.attribute_string = [](HBA_NAME name, uint32_t id, char* buffer, uint32_t size) {
      std::string text;
      const uint32_t status = Answer(name, &Function::texts, id, &text);
      // Text longer than size - 1 characters is cut and still ends with a zero; on a failed lookup
      // the buffer is not touched.
      if (status == RM_STATUS_OK) std::snprintf(buffer, size, "%s", text.c_str());
      return status;
    };
    t.refresh = [](HBA_NAME name, uint32_t mode) {
      Function* f = Find(name);
      if (f == nullptr) return uint32_t{RM_STATUS_ERROR};
      ++f->refreshes;
      f->last_refresh_mode = mode;
      return uint32_t{RM_STATUS_OK};
    };
    return t;
  }
};

}  // namespace fc_test

#endif
