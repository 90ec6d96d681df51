/* The demonstration's converged adapter model as the started library built
 * it: the adapters with their node tags and serial numbers, their ports,
 * and the converged functions by board number, from the model's log. */
#ifndef TOOLS_DEMO_CONVERGED_MODEL_H
#define TOOLS_DEMO_CONVERGED_MODEL_H

/* Prints what the model's log of the started library shows; nothing more
 * when the log is missing. */
void ShowConvergedModel();

#endif
