/*
 * The model texts of channel management and profiles as numbers: the
 * multichannel mode of a channel-management text (read by its prefix) and
 * of a profile port's MCType (read whole), the supported-mode list, the
 * channel and function protocol texts, and whether a port's configured
 * speed allows multichannel. Pure functions over the texts; the fuzz
 * target and the unit tests call them directly.
 */
#ifndef MGMT_CNA_CHANNEL_TEXTS_H
#define MGMT_CNA_CHANNEL_TEXTS_H

#include <cstdint>
#include <string>

namespace channel_texts {

/* The text upper-cased (ASCII). */
std::string Upper(const char* text);

/* The mode code of a channel-management text: the first of "VNIC1",
 * "VNIC2", "QMC", "UFP", "NPAR", "HPFLEXQBG", "HPFLEX", "HPQMC" the
 * upper-cased text begins with; 0 for none. */
uint32_t ModeOfPrefix(const char* text);

/* The supported-mode bits of a comma list (each piece by its prefix). */
uint8_t SupportedBits(const char* list);

/* The settable-fields mask of a configured mode text. */
uint32_t SettableMask(const char* configured);

/* The mode text written for enabling mode `code` (1 to 5), else "". */
const char* EnableText(uint32_t code);

/* The channel port type of a `Type` text (compared over its own length). */
uint32_t ChannelType(const char* text);
/* The `Type` text written for a channel port type; null for the others. */
const char* ChannelTypeText(uint32_t type);

/* A profile port's `MCType` text read whole (any case); 0 for others. */
uint32_t ModeOfWhole(const char* text);
/* The `MCType` text written for a mode code ("" for 6, 8 and others). */
const char* ModeText(uint32_t code);
/* A function's `Protocol` text read whole (any case): NIC 1, iSCSI 2,
 * FCoE 3, NIC+RoCE and RoCE 4; "None" and any other text 0. */
uint32_t FunctionProtocol(const char* text);
/* Whether FunctionProtocol knows `text` ("None" included). */
bool KnownFunctionProtocol(const char* text);
/* The `Protocol` text written for a protocol code ("" for others). */
const char* FunctionProtocolText(uint32_t code);

/* The multichannel class of a supported list: the mode of its first piece
 * that begins with "VNIC1", "VNIC2" or "UFP" (RM_MC_MODE_VNIC1 for all
 * three), "NPAR", "QMC" or "HPQMC"; 0 for none. */
uint32_t MultichannelClass(const char* list);
/* Whether some piece of the supported list begins with `prefix` (both
 * upper-case). */
bool ListsPrefix(const char* list, const char* prefix);

/* A port whose `ConfiguredSpeed` text forbids multichannel: no
 * "/"-separated piece names 10 Gb or more, and the text begins with "1Gb"
 * or contains "Mb". */
bool SlowPort(const char* configuredSpeed);

}  // namespace channel_texts

#endif
