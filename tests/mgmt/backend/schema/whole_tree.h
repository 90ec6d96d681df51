/*
 * The whole schema as one tree: ROOT with its properties and one instance
 * of every dynamic group, each built under the first instance of its
 * parents. Shared by the schema tests and the benchmarks.
 */
#ifndef TESTS_MGMT_VG_VORI_BACKEND_SCHEMA_WHOLE_TREE_H
#define TESTS_MGMT_VG_VORI_BACKEND_SCHEMA_WHOLE_TREE_H

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "backend/startup/backend_core.h"
#include "backend/schema/builders.h"
#include "backend/schema/schema_index.h"
#include "vori/core/backend.h"
#include "vori/core/hm.h"
#include "vori/core/schema.h"

namespace whole_tree {

inline bool IsDynamic(const std::string& path) {
  const GroupSchema* g = vori_schema_group(path);
  return g != nullptr && g->max_instance > 0;
}

/* The node at schema path `path` below `from` (the node at schema path
 * `from_path`), taking instance 0 of every dynamic group on the way;
 * nullptr when a step is missing. */
inline node* ResolveBelow(node* from, const std::string& from_path, std::string_view path) {
  node* n = from;
  std::string prefix = from_path;
  std::size_t at = path.find('/', from_path.size());
  while (n != nullptr && at != std::string_view::npos) {
    const std::size_t next = path.find('/', at + 1);
    const std::string name(path.substr(at + 1, next == std::string_view::npos ? next : next - at - 1));
    prefix += "/" + name;
    n = internal_get_node(n, IsDynamic(prefix) ? (name + "0").c_str() : name.c_str(), 0);
    at = next;
  }
  return n;
}

/* The node at schema path `path` ("ROOT/Vortigen/PCI") from ROOT. */
inline node* Resolve(std::string_view path) { return ResolveBelow(hm_get_root(""), "ROOT", path); }

inline std::string ParentPath(std::string_view path) { return std::string(path.substr(0, path.rfind('/'))); }

inline const VoriBuilderRow* BuilderOf(std::string_view path) {
  for (const VoriBuilderRow& b : vori_builders())
    if (path == b.path) return &b;
  return nullptr;
}

inline std::size_t Depth(std::string_view path) { return static_cast<std::size_t>(std::count(path.begin(), path.end(), '/')); }

/* The builders, parents before children. */
inline std::vector<VoriBuilderRow> InBuildOrder() {
  std::vector<VoriBuilderRow> rows(vori_builders().begin(), vori_builders().end());
  std::stable_sort(rows.begin(), rows.end(),
                   [](const VoriBuilderRow& a, const VoriBuilderRow& b) { return Depth(a.path) < Depth(b.path); });
  return rows;
}

/* Builds ROOT (through init_hm_data) and one instance of every builder.
 * `built` maps each group path to its instance; a builder that gave no
 * node is missing from it. */
class Tree {
 public:
  Tree() {
    vori_register_backend(nullptr); /* ROOT's part only; the tree is built here */
    init_hm_data();
    for (const VoriBuilderRow& b : InBuildOrder()) {
      const std::string_view path(b.path);
      node* parent = Resolve(path.substr(0, path.rfind('/')));
      node* g = parent == nullptr ? nullptr : b.build(parent, nullptr, nullptr, nullptr);
      if (g != nullptr) built[b.path] = g;
    }
  }
  ~Tree() {
    exit_hm();
    vori_register_converged_backend();
  }
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;

  std::map<std::string, node*> built;
};

}  // namespace whole_tree

#endif
