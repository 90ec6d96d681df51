/* The model access layer's test console through LRM_MalTest. */
#ifndef TOOLS_DEMO_TEST_CONSOLE_H
#define TOOLS_DEMO_TEST_CONSOLE_H

/* Runs the console's enumerations (commands 1 to 5) on the first
 * controller, its controller record (20), the first port's record (30) and
 * the first NIC function's record (34); the layer is started. */
void ShowTestConsole();

#endif
