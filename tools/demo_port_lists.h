/* The demonstration's port lists and port enable. */
#ifndef TOOLS_DEMO_PORT_LISTS_H
#define TOOLS_DEMO_PORT_LISTS_H

/* Prints the port list of each of the first `boards` board numbers by
 * attribute name and value, then disables the first port that allows it
 * and enables it again. */
void ShowPortLists(int boards);

#endif
