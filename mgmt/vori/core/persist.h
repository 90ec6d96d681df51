/*
 * Persistence lines and tree walks: full paths of nodes, the look-up by
 * path, the line reader and splitter, and the walk over what actions made.
 * save_node and restore_hm, the exported writer and reader of the lines,
 * are declared in vori/vori_persist.h.
 */
#ifndef VORI_CORE_PERSIST_H
#define VORI_CORE_PERSIST_H

#include <cstdio>
#include <vector>

#include "vori/core/hm.h"
#include "vori/vori_persist.h"

/* Bytes of a full path, NUL included, and its most components. */
constexpr int VORI_PATH_SIZE = 256;
constexpr int VORI_MAX_PATH_COMPONENTS = 1075;

/* Writes the full path of `n` into `path` (256 bytes): "ROOT", then "/"
 * and the look-up name of every group on the way down and of the node
 * itself (a dynamic group with its instance number), each cut to 34
 * characters, the whole cut to 255. Returns 0. */
int get_full_path(const node* n, char* path);

/* The node named by full path `path`: every component between the first
 * and the last is a group, the last of kind `type` (0 any). The first
 * component stands for ROOT; "ROOT" alone is ROOT and any other path of one
 * component none. None when a step is missing. */
node* internal_get_node_path(const char* path, int type);

/* Results of vori_get_line. */
enum : int {
  VORI_LINE_END = 0,      /* the end of the stream */
  VORI_LINE_READ = 1,     /* a line was read */
  VORI_LINE_TOO_LONG = 2, /* the line needs a larger buffer; the stream is back at its start */
};

/* Reads one line of `fp` into `line` (`buf_size` bytes) with its line feed
 * replaced by a NUL: VORI_LINE_READ. VORI_LINE_TOO_LONG when the line and
 * its line feed need `buf_size` characters or more (the stream is set back
 * to the line's start). VORI_LINE_END at the end of the stream; characters
 * of an unfinished last line are dropped. */
int vori_get_line(FILE* fp, char* line, int buf_size);

/* Replaces every `sep` of `str` by a NUL; the number of fields, 0 for no
 * text. */
int vori_split(char* str, char sep);

/* How group or link `n` was made; none for other nodes. */
const persistency* vori_persistency_of(const node* n);

/* The groups and links that actions made (creation priority above 0), in
 * creation order: the walk that orders the GROUP lines and answers
 * VORI_get_persistent_nodes. */
std::vector<node*> vori_persistent_nodes();

#endif
