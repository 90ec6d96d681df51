/*
 * Board-kind predicates: pure tests on the PCI identity of an adapter
 * function. Each answers 1 or 0. Single-id tests take the device id (or an
 * adapter family code); four-id tests take (device id, vendor id, subsystem
 * id, subsystem vendor id) in that order.
 */
#ifndef MGMT_BASE_BOARD_KIND_H
#define MGMT_BASE_BOARD_KIND_H

#include <cstdint>

/* Fibre Channel chip groups. */
int isLumbraeBoard(uint32_t dev);
int isWindrelBoard(uint32_t dev);
int isGundoBoard(uint32_t dev);
int isGlastorBoard(uint32_t dev);
int isAuvrelBoard(uint32_t dev);
int isHolvickBoard(uint32_t dev);
int isFerrantBoard(uint32_t dev);

/* Converged chips and their functions. */
int isMarlowenFCoEBoard(uint32_t dev);
int isMarloweniSCSIBoard(uint32_t dev);
int isMarlowenNICBoard(uint32_t dev);
int isMarlowenBoard(uint32_t dev);
int isMarlowenBoardPhase1(uint32_t dev);
int isPellixFCoEBoard(uint32_t dev);
int isPellixiSCSIBoard(uint32_t dev);
int isPellixNICBoard(uint32_t dev);
int isPellixBoard(uint32_t dev);
int isWrenfoldFCoEBoard(uint32_t dev);
int isWrenfoldiSCSIBoard(uint32_t dev);
int isWrenfoldNICBoard(uint32_t dev);
int isWrenfoldBoard(uint32_t dev);
int isVortigenFCoEBoard(uint32_t dev);
int isVortigeniSCSIBoard(uint32_t dev);
int isVortigenNICBoard(uint32_t dev);
int isVortigenBoard(uint32_t dev);
int isTessalyFCoEBoard(uint32_t dev);
int isTessalyiSCSIBoard(uint32_t dev);
int isTessalyNICBoard(uint32_t dev);
int isTessalyG6Board(uint32_t dev);
int isTessalyFCBoard(uint32_t dev);
int isTessalyCNABoard(uint32_t dev);
int isTessalyBoard(uint32_t dev);

/* Variants told apart by their subsystem ids. */
int isMarlowenHPiLOBoard(uint32_t dev, uint32_t vendor, uint32_t subsys, uint32_t subvendor);
int isTessalyFCNICBoard(uint32_t dev, uint32_t vendor, uint32_t subsys, uint32_t subvendor);
int isHolvickBladeBoard(uint32_t dev, uint32_t vendor, uint32_t subsys, uint32_t subvendor);
int isHolvickDunmarrowBladeBoard(uint32_t dev, uint32_t vendor, uint32_t subsys, uint32_t subvendor);
int isTessaly8GbFCBladeBoard(uint32_t dev, uint32_t vendor, uint32_t subsys, uint32_t subvendor);
int isTessaly16GbFCBladeBoard(uint32_t dev, uint32_t vendor, uint32_t subsys, uint32_t subvendor);
int isTessaly32GbFCBladeBoard(uint32_t dev, uint32_t vendor, uint32_t subsys, uint32_t subvendor);
int isTessalyFCBladeBoard(uint32_t dev, uint32_t vendor, uint32_t subsys, uint32_t subvendor);
int isTessalyFCoEBladeBoard(uint32_t dev, uint32_t vendor, uint32_t subsys, uint32_t subvendor);
int isTessalyNICBladeBoard(uint32_t dev, uint32_t vendor, uint32_t subsys, uint32_t subvendor);
int isTessalyCNABladeBoard(uint32_t dev, uint32_t vendor, uint32_t subsys, uint32_t subvendor);
int isBeaconableBladeBoard(uint32_t dev, uint32_t vendor, uint32_t subsys, uint32_t subvendor);
int isGundoBladeBoard(uint32_t dev, uint32_t vendor, uint32_t subsys, uint32_t subvendor);
int isGlastorBladeBoard(uint32_t dev, uint32_t vendor, uint32_t subsys, uint32_t subvendor);
int isAuvrelBladeBoard(uint32_t dev, uint32_t vendor, uint32_t subsys, uint32_t subvendor);
int isDualDualChannelHolvick(uint32_t dev, uint32_t vendor, uint32_t subsys, uint32_t subvendor);
int isDualDualChannelAuvrel(uint32_t dev, uint32_t vendor, uint32_t subsys);
int isVortigenCopperPhyBoard(uint32_t dev, uint32_t id);

/* PCI domain of the Fibre Channel port with this WWPN (8 bytes), from the
 * driver's sysfs tree; -1 when no port of the driver has it. */
int GetDomainNumber(const uint8_t* wwpn);
int GetDomainNumUsingSysDir(const uint8_t* wwpn);
/* There is no sysfs library behind this form: always -1. */
int GetDomainNumUsingLibSysFS();

#endif
