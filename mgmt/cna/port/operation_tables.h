/*
 * The converged operations' tables for the areas below them: their
 * entries in the converged calls of the Fibre Channel attribute builders
 * (fc/attributes/port_calls.h: FEC and forced link speed, the NIC
 * functions' SR-IOV and VEPA switches, the iSCSI QoS and boot BIOS switch,
 * the physical port switch), the converged VPD read of the feature list
 * (fc/features/converged_vpd.h), the NIC operations' Fibre Channel callers
 * (nic_functions.h) and the calls the model makes (cna/model/operation_calls.h).
 */
#ifndef MGMT_CNA_OPERATION_TABLES_H
#define MGMT_CNA_OPERATION_TABLES_H

/* Registers the model's tables (RegisterCnaModel, cna/model/cna_model.h)
 * and then the operations' own, the port calls over the model's; library
 * start calls it before it builds the board map, before other threads
 * start. */
void RegisterConvergedOperations();

#endif
