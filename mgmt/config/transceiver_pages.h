/*
 * The serial-ID pages of a port's optical transceiver: page A0 and page A2
 * of an SFP (two-wire addresses 0xA0 and 0xA2), or the lower page and
 * upper page 00h of a QSFP (identifier 13) in the A0 buffer. The reader
 * picks the road by adapter family, puts the 16-bit fields into host
 * order by adapter kind and host byte order, and decodes identity, vendor
 * text and the digital diagnostics into a TransceiverSummary.
 */
#ifndef MGMT_CONFIG_TRANSCEIVER_PAGES_H
#define MGMT_CONFIG_TRANSCEIVER_PAGES_H

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kTransceiverPageBytes = 256;
inline constexpr uint8_t kQsfpIdentifier = 13;

/* What the reader fills; 105 bytes. Bytes 7, 10-11 and 35 are never
 * written; the fields of a part that is not valid keep what the caller put
 * there. Texts are NUL-terminated. */
struct TransceiverSummary {
  uint8_t identityValid;     // page A0 decoded
  uint8_t diagnostics;       // diagnostics implemented (SFP: A2 read and A0 byte 92 bit 6)
  uint8_t vendorTextValid;
  uint8_t isQsfp;
  uint8_t identifier;
  uint8_t extIdentifier;
  uint8_t connector;
  uint8_t reserved7;
  uint16_t wavelength;       // nm
  uint8_t reserved10[2];
  float temperature;         // degrees C
  float supplyVoltage;       // V
  float txBias;              // mA
  float txPower;             // mW, never written for a QSFP
  float rxPower;             // mW
  uint8_t vendorOui[3];
  uint8_t reserved35;
  char vendorName[18];
  char partNumber[18];
  char revision[6];
  char serialNumber[18];
  char dateCode[9];
};
/* 105 bytes rounded up to the floats' alignment, on 32 and 64 bits. */
static_assert(sizeof(TransceiverSummary) == 108);
static_assert(offsetof(TransceiverSummary, wavelength) == 8 && offsetof(TransceiverSummary, temperature) == 12 &&
              offsetof(TransceiverSummary, rxPower) == 28 && offsetof(TransceiverSummary, vendorOui) == 32 &&
              offsetof(TransceiverSummary, vendorName) == 36 && offsetof(TransceiverSummary, partNumber) == 54 &&
              offsetof(TransceiverSummary, revision) == 72 && offsetof(TransceiverSummary, serialNumber) == 78 &&
              offsetof(TransceiverSummary, dateCode) == 96);
/* The bytes the reader writes: the record's end without its alignment. */
inline constexpr std::size_t kTransceiverSummaryBytes = offsetof(TransceiverSummary, dateCode) + 9;
static_assert(kTransceiverSummaryBytes == 105);

/* How an adapter's pages reach host order (see the byte-order table). */
enum class PageOrderKind { kBramwick, kConvergedSfp, kConvergedQsfp, kTessalyFc, kOther };

/* The kind of an adapter of family `family`, once the A0 buffer's
 * identifier tells SFP from QSFP. */
PageOrderKind PageOrderKindOf(uint32_t family, bool qsfp);

/* Puts the pages read (status 0) into host order for `kind` and host byte
 * order `hostEndian` (gHostEndian). */
void PutPagesInHostOrder(PageOrderKind kind, uint32_t hostEndian, uint32_t statusA0, uint32_t statusA2,
                         uint8_t* pageA0, uint8_t* pageA2);

/* Everything after the reads, on two 256-byte work buffers and their
 * statuses: the QSFP test, the plausibility of page A0, the byte order,
 * the copy-out to `outA0` and `outA2` and the decoding into the first
 * kTransceiverSummaryBytes of `summary`. Result: 1 when both statuses are
 * non-zero (nothing done), else 0. */
uint32_t DecodeTransceiverPages(uint32_t family, uint32_t hostEndian, uint32_t statusA0, uint32_t statusA2,
                                uint8_t* pageA0, uint8_t* pageA2, uint8_t* outA0, uint8_t* outA2,
                                uint8_t* summary);

/* The reader (BFS_ReadLmsd's form of the transceiver entry in
 * fc/periphery/periphery_neighbours.h): 256 bytes of each page accepted
 * into `pageA0` and `pageA2`, the summary into `summary`.
 * Return:
 *   RM_STATUS_OK (0)                      at least one page read
 *   RM_STATUS_ERROR (1)                   neither page read (nothing written)
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)  a null output (nothing read)
 */
uint32_t BFS_ReadLmsd(uint32_t board, uint8_t* pageA0, uint8_t* pageA2, uint8_t* summary);

/* The byte-order helpers, acting on the pages whose status is 0: the
 * dump road's word reversal then the field swaps (nothing when gHostEndian
 * is 1); the field swaps of A0 60 and A2 0-38, 96-104 (only when it is 0);
 * the QSFP field swaps of A0 186, 26, 22, 42, 34 (unless it is 1). */
void BFS_ProcessLmsdByteOrder_Normal(uint32_t statusA0, uint32_t statusA2, uint8_t* pageA0, uint8_t* pageA2);
void BFS_ProcessLmsdByteOrder_Bramwick(uint32_t statusA0, uint32_t statusA2, uint8_t* pageA0, uint8_t* pageA2);
void BFS_ProcessLmsdByteOrder_Qsfp(uint32_t statusA0, uint8_t* pageA0);

/* Registers BFS_ReadLmsd as the transceiver reader of the Fibre Channel
 * periphery (start-up). */
void RegisterTransceiverReader();

#endif
