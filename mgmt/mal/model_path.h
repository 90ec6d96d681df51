/*
 * The texts of access by model path: a path split into its node names,
 * and an action argument split into its name and value. Shared with the
 * fuzz target.
 */
#ifndef MGMT_MAL_MODEL_PATH_H
#define MGMT_MAL_MODEL_PATH_H

#include <string>
#include <string_view>
#include <vector>

/* The node names of `path` in order: it must start with '/' or '\' and
 * hold at least three characters; its names are separated by either
 * (mixed, empty names skipped). False for a bad path or one without a
 * name, `names` then empty. */
bool MalSplitPath(std::string_view path, std::vector<std::string>& names);

/* An argument "name=value": the value runs to the next '=' (the rest is
 * ignored). False for an argument without a name or without a value. */
bool MalSplitArgument(std::string_view argument, std::string_view& name, std::string_view& value);

#endif
