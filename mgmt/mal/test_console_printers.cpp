/*
 * The test console's print layouts: address forms, enumerations, tables
 * with entry selection, and each record printed line by line from format
 * data (a label's format, the kind of value and its offset in the record).
 */
#include <cinttypes>
#include <cstddef>
#include <cstring>
#include <span>

#include "base/log.h"
#include "mal/test_console.h"

namespace {

// Splits the formats into two sorts. For the first four kinds the format is handed to rm_printf as
// the whole line, with its own line break; for the last three it is a bare label and PrintLine
// adds the value and the break. A value that fits no kind, such as a 64-bit number, a byte dump or
// a counted list, is printed by hand between two tables.
enum class Kind {
  kHead,    // the format alone
  kInt,     // a signed 32-bit value
  kHex,     // an unsigned 32-bit value
  kText,    // a NUL-terminated text
  kIpv4,    // label, the address, line break
  kMac,     // label, the MAC, line break
  kSecret,  // label, the mask, line break; the field is never read
};

// One row of a layout table. The rows are constant data, so the order of the rows in an array is
// the order of the lines on the console, and moving a row moves its line.
struct Line {
  // For kInt, kHex and kText this must hold exactly one conversion that suits the kind (%d, %x, %s
  // with any width). It reaches rm_printf through a variable, so a mismatch with the kind is
  // easily missed when compiling.
  const char* format;
  // Decides how many bytes are read at offset: four for the numbers and the IPv4 address, six for
  // a MAC, up to the NUL for text, and none for a heading or a secret.
  Kind kind;
  // Counted in bytes from the start of the type named in the L row, which may be a struct nested
  // in a larger record. The pointer given to PrintLines must point to that same type.
  size_t offset;
};

// Finds the field by adding the row's offset to base and prints it as the kind says. The row
// carries neither the record's type nor the field's width, so a base of another type or a kind
// that doesn't fit the member would print unrelated bytes without an error.
void PrintLine(const uint8_t* base, const Line& l) {
  // For a kHead row the offset is 0, so this is just the start of the record, and it is not read.
  const uint8_t* field = base + l.offset;
  switch (l.kind) {
    case Kind::kHead:
      // The heading goes through "%s" and not as the format itself, so a percent sign in it would
      // be printed as it stands. The same holds for the labels of the address and secret kinds.
      rm_printf("%s", l.format);
      return;
    case Kind::kInt: {
      int32_t v;
      // Copies the four bytes instead of casting the pointer, so the field may lie at any
      // alignment and may be declared with another 32-bit type. The bits are then read as signed:
      // 0xFFFFFFFF prints as -1. A member narrower than four bytes would pull in its neighbours.
      std::memcpy(&v, field, sizeof v);
      rm_printf(l.format, v);
      return;
    }
    case Kind::kHex: {
      uint32_t v;
      // The same four-byte copy as for kInt, but kept unsigned because %x expects an unsigned
      // argument.
      std::memcpy(&v, field, sizeof v);
      rm_printf(l.format, v);
      return;
    }
    case Kind::kText:
      // The field's own bytes are the text, so the member has to be a character array inside the
      // record. A pointer member would have its address bytes printed as characters. Printing runs
      // until a NUL, which must therefore come before the array ends.
      rm_printf(l.format, reinterpret_cast<const char*>(field));
      return;
    case Kind::kIpv4:
      rm_printf("%s", l.format);
      // Takes the four address bytes in the order they are stored, with no byte swapping. The
      // address printer ends without a line break, which is why one follows here.
      MALTST_PrintIpAddress(field);
      rm_printf("\n");
      return;
    case Kind::kMac:
      rm_printf("%s", l.format);
      MALTST_PrintMacAddress(field);
      rm_printf("\n");
      return;
    case Kind::kSecret:
      // Prints the same mask whatever the record holds, so the output doesn't even tell whether a
      // secret is set. Changing such a row to kText would put the secret on the console.
      rm_printf("%s%s\n", l.format, kConsoleSecretMask);
      return;
  }
}

// Walks the rows in order against one record. Because record is a void pointer, the compiler can't
// check it against the type the rows were built from; each caller has to pair the two. An empty
// span prints nothing.
void PrintLines(const void* record, std::span<const Line> lines) {
  for (const Line& l : lines) PrintLine(static_cast<const uint8_t*>(record), l);
}

// Builds a row from a member's name, so the offset follows the struct when its layout changes. The
// member may be nested: with address.ipv4 the offset still counts from the start of the outer
// type. Only the offset is taken from the member, not its type, so the kind must be chosen by
// hand.
#define L(format, kind, type, member) \
  Line { format, Kind::kind, offsetof(type, member) }
// A row without a value. Its text must bring its own line break and is never searched for
// conversions, so it can't take an argument.
#define H(format) \
  Line { format, Kind::kHead, 0 }

/* The login-options and CHAP sections shared by commands 50 and 70. */
constexpr Line kLoginOptions[] = {
    H(" LoginOptions\n"),
    L("  DataDigest*           = %s\n", kText, MAL_LOGIN_OPTIONS, data_digest),
    L("  HeaderDigest*         = %s\n", kText, MAL_LOGIN_OPTIONS, header_digest),
    L("  ImmediateData*        = %s\n", kText, MAL_LOGIN_OPTIONS, immediate_data),
    L("  InitialR2T*           = %s\n", kText, MAL_LOGIN_OPTIONS, initial_r2t),
};
// Offsets count from MAL_AUTH_OPTIONS, so callers pass the address of the auth member and not of
// the record around it. The two secret rows end after the equals sign, as PrintLine supplies the
// mask and the line break; a "%s" left in such a label would be printed literally.
constexpr Line kAuthOptions[] = {
    H(" AuthOptions\n"),
    L("  AuthenticationMethod* = %s\n", kText, MAL_AUTH_OPTIONS, method),
    L("  InitiatorCHAPName*    = %s\n", kText, MAL_AUTH_OPTIONS, initiator_chap_name),
    L("  InitiatorSecret*      = ", kSecret, MAL_AUTH_OPTIONS, initiator_secret),
    L("  TargetCHAPName*       = %s\n", kText, MAL_AUTH_OPTIONS, target_chap_name),
    L("  TargetSecret*         = ", kSecret, MAL_AUTH_OPTIONS, target_secret),
};

/* The driver and PCI lines shared by commands 32 and 34. */
constexpr Line kDriver[] = {
    H(" Driver Properties\n"),
    L("  DriverName       = %s\n", kText, MAL_DRIVER_PROPERTIES, name),
    L("  DriverVersion    = %s\n", kText, MAL_DRIVER_PROPERTIES, version),
};
// All values are read as four-byte unsigned numbers and shown in hex with a 0x prefix. The rows
// belong to the nested pci member, so that member's address is the base to pass.
constexpr Line kPci[] = {
    H(" PCI Properties\n"),
    L("  BusNumber        = 0x%x\n", kHex, MAL_PCI_PROPERTIES, bus),
    L("  DeviceID         = 0x%x\n", kHex, MAL_PCI_PROPERTIES, device_id),
    L("  DeviceNumber     = 0x%x\n", kHex, MAL_PCI_PROPERTIES, device),
    L("  FunctionNumber   = 0x%x\n", kHex, MAL_PCI_PROPERTIES, function),
    L("  SubsysDeviceID   = 0x%x\n", kHex, MAL_PCI_PROPERTIES, subsys_device_id),
    L("  SubsysVendorID   = 0x%x\n", kHex, MAL_PCI_PROPERTIES, subsys_vendor_id),
    L("  VendorID         = 0x%x\n", kHex, MAL_PCI_PROPERTIES, vendor_id),
};

// Has no heading row; ConsolePrintChannel prints just these lines, and a title or channel number
// has to come from the caller. The link state is shown as a number while the port type is text.
constexpr Line kChannel[] = {
    L("  FunctionNumber  = %d\n", kInt, MAL_CHANNEL_INFO, FunctionNumber),
    L("  MacAddress      = ", kMac, MAL_CHANNEL_INFO, MACAddress),
    L("  Max Bandwidth   = %d\n", kInt, MAL_CHANNEL_INFO, MaxBandwidth),
    L("  Min Bandwidth   = %d\n", kInt, MAL_CHANNEL_INFO, MinBandwidth),
    L("  Port Type       = %s\n", kText, MAL_CHANNEL_INFO, Type),
    L("  State           = %d\n", kInt, MAL_CHANNEL_INFO, LogicalLinkState),
    L("  LPVID           = %d\n", kInt, MAL_CHANNEL_INFO, LPVID),
    L("  OuterVLANID     = %d\n", kInt, MAL_CHANNEL_INFO, OuterVLANID),
    L("  VNICName        = %s\n", kText, MAL_CHANNEL_INFO, vNICName),
};

// Describes a single entry, with offsets from the start of one MAL_APP_TLV. PrintAppTlvList moves
// the base from entry to entry and uses the same rows each time.
constexpr Line kAppTlv[] = {
    L("   ProtocolSelector = 0x%x\n", kHex, MAL_APP_TLV, protocol_selector),
    L("   ProtocolID       = 0x%x\n", kHex, MAL_APP_TLV, protocol_id),
    L("   PriorityBitMap   = 0x%x\n", kHex, MAL_APP_TLV, priority_bit_map),
    L("   OUI              = 0x%x\n", kHex, MAL_APP_TLV, oui),
};

// Goes through the fixed number of slots and prints those that ConsoleSelected accepts for this
// index. Empty slots aren't recognised or left out, so a selected slot that was never filled is
// printed with whatever values it holds. The array must have MAL_APP_TLV_COUNT elements.
void PrintAppTlvList(const MAL_APP_TLV* tlvs, int32_t index) {
  for (uint32_t i = 0; i < MAL_APP_TLV_COUNT; ++i) {
    if (!ConsoleSelected(index, i)) continue;
    // Shows the slot's position in the array and not a running count, so if only slot 2 is
    // selected the line reads "Entry 2".
    rm_printf("  Entry %u\n", static_cast<unsigned>(i));
    PrintLines(&tlvs[i], kAppTlv);
  }
}

// Prints one line per selected priority group. The wording comes from the caller because the
// administrator and operational lists label their values differently. The format must hold an
// unsigned hex conversion first and a signed decimal second, matching the two arguments below.
void PrintPgList(const MAL_PG_ENTRY* groups, int32_t index, const char* format) {
  for (uint32_t i = 0; i < MAL_PG_COUNT; ++i) {
    if (!ConsoleSelected(index, i)) continue;
    // Leaves the line open; the caller's format completes it and brings the line break. With
    // membership 3 and bandwidth 50 in group 0, the administrator list shows "  PG 0:
    // PriorityMembership* = 0x03, Bandwidth* = 50".
    rm_printf("  PG %u: ", static_cast<unsigned>(i));
    rm_printf(format, static_cast<unsigned>(groups[i].priority_membership), static_cast<int>(groups[i].bandwidth));
  }
}

}  // namespace

// Prints six bytes as two-digit hex joined by dashes, with no line break, so it can be used in the
// middle of a line. The zero padding keeps bytes below 16 readable: 0x0a gives "0a" and not "a". A
// null pointer prints nothing, and a label already written then stays without a value.
void MALTST_PrintMacAddress(const uint8_t* m) {
  if (m == nullptr) return;
  rm_printf("%02x-%02x-%02x-%02x-%02x-%02x", m[0], m[1], m[2], m[3], m[4], m[5]);
}

void MALTST_PrintIpAddress(const uint8_t* a) {
  if (a == nullptr) return;
  rm_printf("%d.%d.%d.%d", a[0], a[1], a[2], a[3]);
}

// Accepts -1 for any count, even 0, and otherwise demands a position inside the table. The cast
// lets one comparison reject the other negatives: -2 becomes 4294967294, which is not below any
// realistic count. With count 4, the values 0 to 3 pass and 4 gives RM_STATUS_ERROR_ILLEGAL_INDEX.
uint32_t ConsoleCheckIndex(int32_t index, uint32_t count) {
  return index == -1 || static_cast<uint32_t>(index) < count ? RM_STATUS_OK : RM_STATUS_ERROR_ILLEGAL_INDEX;
}

// Lists each tag beside its position in the array. The title is printed as given, with no line
// break added, so the caller has to include one if the list is to start on a new line. With a
// count of 0 the tags pointer is not read.
void ConsolePrintTags(const char* title, const uint32_t* tags, uint32_t count) {
  rm_printf("%s", title);
  if (count == 0) rm_printf(" No instances found\n");
  for (uint32_t i = 0; i < count; ++i)
    rm_printf(" Instance=%u, Tag=%u\n", static_cast<unsigned>(i), static_cast<unsigned>(tags[i]));
}

// Prints the entries that index selects, each with a heading and two address lines. The title
// comes out even if count is 0 or nothing is selected. There is no upper limit on count here, so
// the caller must not pass more than the array holds.
void ConsolePrintArpTable(const MAL_ARP_TABLE_ENTRY* entries, uint32_t count, int32_t index) {
  static constexpr Line kLines[] = {L("  IpAddress  = ", kIpv4, MAL_ARP_TABLE_ENTRY, ip),
                                    L("  MacAddress = ", kMac, MAL_ARP_TABLE_ENTRY, mac)};
  rm_printf("Arp Table\n");
  for (uint32_t i = 0; i < count; ++i) {
    if (!ConsoleSelected(index, i)) continue;
    // The entry number is the position that index is matched against; the tag is a separate value
    // stored in the entry and plays no part in the selection.
    rm_printf(" Entry=%u (Tag=%u)\n", static_cast<unsigned>(i), static_cast<unsigned>(entries[i].tag));
    PrintLines(&entries[i], kLines);
  }
}

// Works like the ARP listing, with three addresses per entry. The subnet mask is stored as four
// bytes too, so it goes through the same IPv4 kind and appears in dotted form, for example
// 255.255.255.0.
void ConsolePrintRouteTable(const MAL_ROUTE_TABLE_ENTRY* entries, uint32_t count, int32_t index) {
  static constexpr Line kLines[] = {L("  Destination = ", kIpv4, MAL_ROUTE_TABLE_ENTRY, destination),
                                    L("  Subnet Mask = ", kIpv4, MAL_ROUTE_TABLE_ENTRY, subnet_mask),
                                    L("  Gateway     = ", kIpv4, MAL_ROUTE_TABLE_ENTRY, gateway)};
  rm_printf("Route Table\n");
  for (uint32_t i = 0; i < count; ++i) {
    if (!ConsoleSelected(index, i)) continue;
    rm_printf(" Entry=%u (Tag=%u)\n", static_cast<unsigned>(i), static_cast<unsigned>(entries[i].tag));
    PrintLines(&entries[i], kLines);
  }
}

// Prints the selected portals, using only the ipv4 form of each address. These headings carry no
// tag, so the position is all that tells one portal from the next.
void ConsolePrintPortals(const MAL_SEND_TARGET_PORTAL_PROPERTIES* portals, uint32_t count, int32_t index) {
  using P = MAL_SEND_TARGET_PORTAL_PROPERTIES;
  // The member address.ipv4 is nested, yet its offset counts from the start of the portal record,
  // so all four rows share one base.
  static constexpr Line kLines[] = {L("  IpAddress      = ", kIpv4, P, address.ipv4),
                                    L("  Persistent     = %d\n", kInt, P, persistent),
                                    L("  PortMacAddress = ", kMac, P, port_mac),
                                    L("  PortNumber     = %d\n", kInt, P, port_number)};
  rm_printf("SendTarget Portals\n");
  for (uint32_t i = 0; i < count; ++i) {
    if (!ConsoleSelected(index, i)) continue;
    rm_printf(" Entry = %u\n", static_cast<unsigned>(i));
    PrintLines(&portals[i], kLines);
  }
}

// Prints a single entry and leaves looping and selection to the caller. The number i is only shown
// in the heading; it isn't used to look anything up, so the caller must pass the position that
// belongs to e.
void ConsolePrintEventEntry(uint32_t i, const MAL_EVENT_LOG_ENTRY& e) {
  using E = MAL_EVENT_LOG_ENTRY;
  static constexpr Line kLines[] = {L("  SequenceNumber = %d\n", kInt, E, sequence_number),
                                    L("  TimeStamp      = %d\n", kInt, E, time_stamp),
                                    L("  Severity       = %s\n", kText, E, severity),
                                    L("  Description    = %s\n", kText, E, description),
                                    L("  ErrorCode      = %d\n", kInt, E, error_code)};
  rm_printf(" Entry = %u\n", static_cast<unsigned>(i));
  PrintLines(&e, kLines);
}

// Applies one index to both lists, so index 2 shows slot 2 of the administrator list and slot 2 of
// the operational list, which lets the two be compared. Both section headings are printed
// regardless of the selection. The flags of the same record are left to ConsolePrintAppTlvBits.
void ConsolePrintAppTlvs(const MAL_APP_TLV_PROPERTIES& p, int32_t index) {
  rm_printf("Application TLV Entries\n Administrator\n");
  PrintAppTlvList(p.admin_tlv, index);
  rm_printf(" Operational\n");
  PrintAppTlvList(p.oper_tlv, index);
}

// Alternates between tables and lists: administrator flags, administrator groups, operational
// flags, operational groups. The index limits only the groups; the flags are printed for any
// index.
void ConsolePrintPg(const MAL_PG_PROPERTIES& p, int32_t index) {
  using P = MAL_PG_PROPERTIES;
  // Kept apart from the operational rows because the administrator groups have to come between
  // them. Both tables use offsets from the same outer record.
  static constexpr Line kAdmin[] = {H("PG Properties\n"), H(" Administrator\n"),
                                    L("  Willing*   = %d\n", kInt, P, admin_willing),
                                    L("  Advertise* = %d\n", kInt, P, admin_advertise),
                                    L("  Enabled*   = %d\n", kInt, P, admin_enabled)};
  static constexpr Line kOper[] = {H(" Operational\n"), L("  Synced     = %d\n", kInt, P, oper_synced),
                                   L("  Error      = %d\n", kInt, P, oper_error),
                                   L("  OpMode     = %d\n", kInt, P, oper_operational_mode)};
  PrintLines(&p, kAdmin);
  // The asterisks are plain text here. They come after the names and not after a percent sign, so
  // they are not taken as a width argument.
  PrintPgList(p.admin_pg, index, "PriorityMembership* = 0x%02x, Bandwidth* = %d\n");
  PrintLines(&p, kOper);
  PrintPgList(p.oper_pg, index, "PriorityMembership = 0x%02x, Bandwidth = %d\n");
}

// Prints the enabled flag and then up to count servers. The caller supplies count separately from
// the record; with 0 only the first two lines appear.
void ConsolePrintIsns(const MAL_ISNS_PROPERTIES& p, uint32_t count) {
  rm_printf("iSNS Properties\n iSNSEnabled = %d\n", static_cast<int>(p.enabled));
  // The second condition stops at the end of the fixed server array, so a count larger than
  // MAL_ISNS_SERVERS shows the servers that exist and reads no further.
  for (uint32_t i = 0; i < count && i < MAL_ISNS_SERVERS; ++i) {
    const MAL_ISNS_SERVER& s = p.servers[i];
    rm_printf(" Entry=%u (Tag=%u)\n  IpAddress  = ", static_cast<unsigned>(i), static_cast<unsigned>(s.tag));
    // The line was left open after the equals sign, and the address printer doesn't end it, so the
    // next format starts with the line break.
    MALTST_PrintIpAddress(s.address.ipv4);
    rm_printf("\n  PortNumber = %d\n", static_cast<int>(s.port_number));
  }
}

// Prints the whole adapter record from one table, since all its members fit a kind and share one
// base. The section headings are rows among the values, so a new property goes below the heading
// it belongs to. The text members must be NUL-terminated arrays.
void ConsolePrintVg(const MAL_VG_PROPERTIES& p) {
  using P = MAL_VG_PROPERTIES;
  static constexpr Line kLines[] = {
      H("Vortigen Properties\n"),
      H(" Base Properties\n"),
      L("  ActiveFirmwareVer  = %s\n", kText, P, active_firmware_version),
      L("  BIOSVersion        = %s\n", kText, P, bios_version),
      L("  BootCodeVersion    = %s\n", kText, P, boot_code_version),
      L("  Capabilities       = %s\n", kText, P, capabilities),
      L("  ControllerStatus   = %s\n", kText, P, controller_status),
      L("  Description        = %s\n", kText, P, description),
      L("  FirmwareStatus     = %s\n", kText, P, firmware_status),
      L("  FirmwareVerOnFlash = %s\n", kText, P, firmware_version_on_flash),
      L("  Manufacturer       = %s\n", kText, P, manufacturer),
      L("  ModelNumber        = %s\n", kText, P, model_number),
      L("  OEMSerialNumber    = %s\n", kText, P, oem_serial_number),
      L("  OnDieTemperature   = %d\n", kInt, P, on_die_temperature),
      H(" FAT Properties\n"),
      L("  FATDataValid       = %d\n", kInt, P, fat_data_valid),
      H(" OEM Properties\n"),
      L("  CorvaneSerialNumber = %s\n", kText, P, maker_serial_number),
      L("  PersonalityMgmtWrd = %x\n", kHex, P, personality_management_word),
      L("  SerialNumber       = %s\n", kText, P, serial_number),
      H(" NICCIM Properties\n"),
      L("  ControllerType     = %s\n", kText, P, controller_type),
      L("  MaxSuppController  = %d\n", kInt, P, max_supported_controllers),
      L("  PortControllerName = %s\n", kText, P, port_controller_name),
      L("  ProtocolSupported  = %s\n", kText, P, protocols_supported),
  };
  PrintLines(&p, kLines);
}

// Prints the port's properties from the table and then the two transceiver pages as raw dumps. The
// pages are binary and may contain zero bytes, so they couldn't be printed as text rows.
void ConsolePrintPort(const MAL_PORT_PROPERTIES& p) {
  using P = MAL_PORT_PROPERTIES;
  static constexpr Line kLines[] = {
      H("Port Physical Properties\n"),
      H(" Base Properties\n"),
      L("  BeaconState*       = %d\n", kInt, P, beacon_state),
      L("  PhysicalLinkStatus = %s\n", kText, P, physical_link_status),
      L("  InterfaceType      = %s\n", kText, P, interface_type),
      L("  PortName           = %s\n", kText, P, port_name),
      L("  PortNumber         = %d\n", kInt, P, port_number),
      L("  PortState*         = %d\n", kInt, P, port_state),
  };
  PrintLines(&p, kLines);
  rm_printf("\n TransceiverPageA0");
  // sizeof gives the full page length only because page_a0 is an array in the record. If it became
  // a pointer, the dump would cover just the pointer's size. The same goes for the other dumps
  // made from records.
  DumpBytesAscii(p.page_a0, sizeof p.page_a0);
  rm_printf("\n TransceiverPageA2");
  DumpBytesAscii(p.page_a2, sizeof p.page_a2);
}

// Prints its own rows, then the driver and PCI sections it shares with the NIC printer, then the
// configuration space as a dump. The heading of the dump starts with a line break and has none at
// its end, the reverse of ConsolePrintNicPhys, so the two endings can't be merged without changing
// the output.
void ConsolePrintIscsiPhys(const MAL_ISCSI_PHYS_PROPERTIES& p) {
  using P = MAL_ISCSI_PHYS_PROPERTIES;
  static constexpr Line kLines[] = {
      H("iSCSI Physical HBA Properties\n"),
      H(" Base Properties\n"),
      L("  DefaultETO       = %d\n", kInt, P, default_eto),
      L("  iSCSIBIOSEnable* = %d\n", kInt, P, bios_enabled),
      L("  LDTO             = %d\n", kInt, P, ldto),
      L("  MaxCDBLength     = %d\n", kInt, P, max_cdb_length),
      L("  PortNumber       = %d\n", kInt, P, port_number),
  };
  PrintLines(&p, kLines);
  // The shared rows hold offsets within the nested struct, so the nested member's address is
  // passed. Passing &p would apply those offsets to the start of the outer record and print other
  // fields as text.
  PrintLines(&p.driver, kDriver);
  PrintLines(&p.pci, kPci);
  rm_printf("\n PCI Config Region");
  DumpBytes(p.pci_config, sizeof p.pci_config);
}

// Same sequence as the iSCSI variant: own rows, driver, PCI, dump. Both the current and the
// permanent MAC are shown, which makes a changed address visible.
void ConsolePrintNicPhys(const MAL_NIC_PHYS_PROPERTIES& p) {
  using P = MAL_NIC_PHYS_PROPERTIES;
  // The rows under the CIM heading reach into p.cim through nested member names, so they stay in
  // this table with &p as the base. The driver and PCI sections are nested as well but use tables
  // built for the inner type.
  static constexpr Line kLines[] = {
      H("NIC Physical HBA Properties\n"),
      H(" Base Properties\n"),
      L("  IfName               = %s\n", kText, P, if_name),
      L("  MACAddress*          = ", kMac, P, mac),
      L("  PermanentMACAddress  = ", kMac, P, permanent_mac),
      L("  LogicalLinkStatus    = %s\n", kText, P, logical_link_status),
      L("  MinBitsPerSecond*    = %d\n", kInt, P, min_bits_per_second),
      L("  MaxBitsPerSecond*    = %d\n", kInt, P, max_bits_per_second),
      L("  MaxMTUSize           = %d\n", kInt, P, max_mtu),
      L("  MTUSize              = %d\n", kInt, P, mtu),
      L("  PortNumber           = %d\n", kInt, P, port_number),
      L("  PortSpeed            = %s\n", kText, P, port_speed),
      H(" CIM Properties\n"),
      L("  Capabilities           = %s\n", kText, P, cim.capabilities),
      L("  EnabledCapabilities    = %s\n", kText, P, cim.enabled_capabilities),
      L("  LinkTechnology         = %s\n", kText, P, cim.link_technology),
      L("  ProtocolIfType         = %s\n", kText, P, cim.protocol_if_type),
  };
  PrintLines(&p, kLines);
  PrintLines(&p.driver, kDriver);
  PrintLines(&p.pci, kPci);
  rm_printf(" PCI Config Region\n");
  DumpBytes(p.pci_config, sizeof p.pci_config);
}

// Prints the addresses and the VLAN and DHCP settings in one pass. The addresses are printed even
// when DHCP is enabled, and the VLAN id and priority even when VLAN is disabled; no row depends on
// another's value.
void ConsolePrintTcpIp(const MAL_TCPIP_CONFIG& p) {
  using P = MAL_TCPIP_CONFIG;
  static constexpr Line kLines[] = {
      H("Tcp/Ip Configuration\n"),
      L(" DefaultGateway*      = ", kIpv4, P, default_gateway),
      L(" DHCPEnabled*         = %d\n", kInt, P, dhcp_enabled),
      L(" InitiatorIPAddress*  = ", kIpv4, P, initiator_ip),
      L(" InitiatorSubnetMask* = ", kIpv4, P, subnet_mask),
      L(" Priority*            = %d\n", kInt, P, vlan_priority),
      L(" VLANEnabled*         = %d\n", kInt, P, vlan_enabled),
      L(" VLANId*              = %d\n", kInt, P, vlan_id),
  };
  PrintLines(&p, kLines);
}

// A single table with one base. Link status and speeds are stored as text, whereas the port and
// the MTU are numbers, so the kinds differ between neighbouring rows.
void ConsolePrintNicConfig(const MAL_NIC_CONFIG_PROPERTIES& p) {
  using P = MAL_NIC_CONFIG_PROPERTIES;
  static constexpr Line kLines[] = {
      H("iSCSI NIC Configuration\n"),
      L(" ActivePort          = %d\n", kInt, P, active_port),
      L(" LogicalLinkStatus   = %s\n", kText, P, logical_link_status),
      L(" MaxMTUSize          = %d\n", kInt, P, max_mtu),
      L(" PortMaxSpeed        = %s\n", kText, P, max_port_speed),
      L(" PortSpeed           = %s\n", kText, P, port_speed),
      L(" MACAddress          = ", kMac, P, mac),
      L(" PermanentMACAddress = ", kMac, P, permanent_mac),
  };
  PrintLines(&p, kLines);
}

// Builds one report from six tables over four bases: the record itself, its auth, its
// default_login and its login. The sequence of the PrintLines calls sets the order of the
// sections, and each table has to keep its own base when the calls are moved.
void ConsolePrintLogical(const MAL_ISCSI_LOGICAL_PROPERTIES& p) {
  using P = MAL_ISCSI_LOGICAL_PROPERTIES;
  using D = MAL_DEFAULT_LOGIN_OPTIONS;
  static constexpr Line kBase[] = {H("iSCSI Logical HBA Properties\n"), H(" Base Properties\n"),
                                   L("  Enabled               = %d\n", kInt, P, enabled)};
  // Offsets count from MAL_DEFAULT_LOGIN_OPTIONS. The digest and R2T texts lie deeper, in options,
  // and are written out here instead of using kLoginOptions because their labels have a deeper
  // indent and no asterisks.
  static constexpr Line kDefaults[] = {
      H(" DefLoginOptions\n"),
      L("  DataPDUInOrder        = %d\n", kInt, D, data_pdu_in_order),
      L("  DataSequenceInOrder   = %d\n", kInt, D, data_sequence_in_order),
      L("  DefaultTime2Retain    = %d\n", kInt, D, default_time2retain),
      L("  DefaultTime2Wait      = %d\n", kInt, D, default_time2wait),
      L("  ErrorRecoveryLevel    = %d\n", kInt, D, error_recovery_level),
      L("  FirstBurstLength      = %d\n", kInt, D, first_burst_length),
      H("  LoginOptions\n"),
      L("   DataDigest           = %s\n", kText, D, options.data_digest),
      L("   HeaderDigest         = %s\n", kText, D, options.header_digest),
      L("   ImmediateData        = %s\n", kText, D, options.immediate_data),
      L("   InitialR2T           = %s\n", kText, D, options.initial_r2t),
      L("  MaxBurstLength        = %d\n", kInt, D, max_burst_length),
      L("  MaxConnections        = %d\n", kInt, D, max_connections),
      L("  MaxOutstandingR2T     = %d\n", kInt, D, max_outstanding_r2t),
      L("  MaxRecvDataSegLength  = %d\n", kInt, D, max_recv_data_segment_length),
  };
  // Uses the outer record like kBase and kQos, but stays separate because the authentication and
  // default login sections come before it and the login options after it.
  static constexpr Line kNames[] = {
      H(" iScsiName\n"),
      L("  DefaultiSCSIName      = %s\n", kText, P, default_name),
      L("  InitiatorAlias*       = %s\n", kText, P, initiator_alias),
      L("  InitiatoriSCSIName*   = %s\n", kText, P, initiator_name),
  };
  // The limits sit in the nested qos member and are addressed from the outer record, so &p is the
  // right base for this table.
  static constexpr Line kQos[] = {
      H(" Qos\n"),
      L("  MaxBytesPerSecond*    = %d\n", kInt, P, qos.max_bytes_per_second),
      L("  MaxIosPerSecond*      = %d\n", kInt, P, qos.max_ios_per_second),
  };
  PrintLines(&p, kBase);
  PrintLines(&p.auth, kAuthOptions);
  PrintLines(&p.default_login, kDefaults);
  PrintLines(&p, kNames);
  PrintLines(&p.login, kLoginOptions);
  PrintLines(&p, kQos);
}

// Prints the counters with signed conversions, so a counter that passes 2147483647 shows as a
// negative number; 2147483648 would appear as -2147483648. The failure names and addresses are
// stored as text, including LastTgtFailureAddr, which is why it is not an IPv4 row.
void ConsolePrintStatistics(const MAL_ISCSI_STATISTICS& p) {
  using P = MAL_ISCSI_STATISTICS;
  static constexpr Line kLines[] = {
      H("iSCSI Statistics\n"),
      L(" LastFailureTime          = %d\n", kInt, P, last_failure_time),
      L(" LastFailureType          = %s\n", kText, P, last_failure_type),
      L(" LastSessionFailureType   = %s\n", kText, P, last_session_failure_type),
      L(" LastSessionRmtNodeName   = %s\n", kText, P, last_session_rmt_node_name),
      L(" LastTgtFailureAddr       = %s\n", kText, P, last_tgt_failure_addr),
      L(" LastTgtFailureName       = %s\n", kText, P, last_tgt_failure_name),
      L(" LoginAcceptRsps          = %d\n", kInt, P, login_accept_rsps),
      L(" LoginAuthFailRsps        = %d\n", kInt, P, login_auth_fail_rsps),
      L(" LoginAuthFails           = %d\n", kInt, P, login_auth_fails),
      L(" LoginFailures            = %d\n", kInt, P, login_failures),
      L(" LoginNegoFails           = %d\n", kInt, P, login_nego_fails),
      L(" LoginOtherFailRsps       = %d\n", kInt, P, login_other_fail_rsps),
      L(" LoginRedirectRsps        = %d\n", kInt, P, login_redirect_rsps),
      L(" LogoutNormals            = %d\n", kInt, P, logout_normals),
      L(" LogoutOthers             = %d\n", kInt, P, logout_others),
      L(" NodeCount                = %d\n", kInt, P, node_count),
      L(" NodeRoles                = %d\n", kInt, P, node_roles),
      L(" PortalCount              = %d\n", kInt, P, portal_count),
      L(" PortalProtocol           = %d\n", kInt, P, portal_protocol),
      L(" PortalRole               = %d\n", kInt, P, portal_role),
      L(" PortalTag                = %d\n", kInt, P, portal_tag),
      L(" PortRowStatus            = %d\n", kInt, P, port_row_status),
      L(" SessionConnectionTimeout = %d\n", kInt, P, session_connection_timeout),
      L(" SessionCount             = %d\n", kInt, P, session_count),
      L(" SessionDigestErrors      = %d\n", kInt, P, session_digest_errors),
      L(" SessionFailureCount      = %d\n", kInt, P, session_failure_count),
      L(" SessionFormatErrors      = %d\n", kInt, P, session_format_errors),
  };
  PrintLines(&p, kLines);
}

// Needs no table of its own: after the title it joins the shared login and authentication
// sections, each with its nested member as the base. An edit to those shared tables also changes
// the target and logical HBA reports.
void ConsolePrintStpOptions(const MAL_STP_OPTIONS& p) {
  rm_printf("SendTarget Portal Properties\n");
  PrintLines(&p.login, kLoginOptions);
  PrintLines(&p.auth, kAuthOptions);
}

// Prints the base rows, the two shared option sections and then each portal in use. There is no
// index argument and no stored count; whether a portal is in use is judged by its address.
void ConsolePrintTarget(const MAL_TARGET_PROPERTIES& p) {
  using P = MAL_TARGET_PROPERTIES;
  using T = MAL_TARGET_PORTAL_PROPERTIES;
  static constexpr Line kBase[] = {H("Target Properties\n"), H(" Base Properties\n"),
                                   L("  ETO*                  = %d\n", kInt, P, eto),
                                   L("  TargetAlias           = %s\n", kText, P, alias),
                                   L("  TargetISCSIName       = %s\n", kText, P, name)};
  // Offsets count from one portal, so the loop below can reuse the rows for each slot by moving
  // the base.
  static constexpr Line kPortal[] = {L("   TargetIPAddress      = ", kIpv4, T, address.ipv4),
                                     L("   PortNumber           = %d\n", kInt, T, port_number),
                                     L("   PortalGroupTag       = %d\n", kInt, T, portal_group_tag)};
  PrintLines(&p, kBase);
  PrintLines(&p.login, kLoginOptions);
  PrintLines(&p.auth, kAuthOptions);
  rm_printf(" TargetPortals\n");
  for (uint32_t i = 0; i < MAL_TARGET_PORTALS; ++i) {
    // An all-zero address marks a slot as unused. The loop goes on instead of stopping, so gaps
    // are allowed: with slots 0 and 2 filled, the output shows TargetPortal 0 and TargetPortal 2,
    // keeping the slot numbers.
    if (isIpAddressAllZeros(p.portals[i].address.ipv4) != 0) continue;
    rm_printf("  TargetPortal %u\n", static_cast<unsigned>(i));
    PrintLines(&p.portals[i], kPortal);
  }
}

// Combines tables over four record types with one line printed by hand. The session's own rows
// come first, followed by the negotiated options, the statistics and one connection.
void ConsolePrintSession(const MAL_SESSION_PROPERTIES& p) {
  using P = MAL_SESSION_PROPERTIES;
  using O = MAL_SESSION_LOGIN_OPTIONS;
  using S = MAL_SESSION_STATISTICS;
  using C = MAL_CONNECTION_PROPERTIES;
  // Stops before the ISID on purpose of order: that value is 64 bits wide and has no kind, so the
  // session rows are divided around it and continue in kRest.
  static constexpr Line kBase[] = {H("Session Properties\n"), H(" Base Properties\n"),
                                   L("  iSCSIBoot            = %s\n", kText, P, iscsi_boot)};
  // Resumes the base properties after the ISID line with the same record as its base. It has no
  // heading, since the lines still belong to the section that kBase opened.
  static constexpr Line kRest[] = {L("  ISIDQualifier        = %x\n", kHex, P, isid_qualifier),
                                   L("  Persistent           = %d\n", kInt, P, persistent),
                                   L("  SessionInitiatorName = %s\n", kText, P, initiator_name),
                                   L("  SessionStatus        = %s\n", kText, P, status),
                                   L("  SessionTSIH          = %d\n", kInt, P, tsih)};
  // Unlike the digests, which are listed with the connection, these options are session values.
  // Offsets count from MAL_SESSION_LOGIN_OPTIONS.
  static constexpr Line kLogin[] = {
      H(" NegoLoginOptions\n"),
      L("  DataPDUInOrder       = %d\n", kInt, O, data_pdu_in_order),
      L("  DataSequenceInOrder  = %d\n", kInt, O, data_sequence_in_order),
      L("  DefaultTime2Retain   = %d\n", kInt, O, default_time2retain),
      L("  DefaultTime2Wait     = %d\n", kInt, O, default_time2wait),
      L("  ErrorRecoveryLevel   = %d\n", kInt, O, error_recovery_level),
      L("  FirstBurstLength     = %d\n", kInt, O, first_burst_length),
      L("  ImmediateData        = %s\n", kText, O, immediate_data),
      L("  InitialR2T           = %s\n", kText, O, initial_r2t),
      L("  MaxBurstLength       = %d\n", kInt, O, max_burst_length),
      L("  MaxConnections       = %d\n", kInt, O, max_connections),
      L("  MaxOutstandingR2T    = %d\n", kInt, O, max_outstanding_r2t),
  };
  static constexpr Line kStatistics[] = {
      H(" Statistics\n"),
      L("  CmdPdus              = %d\n", kInt, S, cmd_pdus),
      L("  CxnTimeoutErrors     = %d\n", kInt, S, cxn_timeout_errors),
      L("  DigestErrors         = %d\n", kInt, S, digest_errors),
      L("  RspPdus              = %d\n", kInt, S, rsp_pdus),
      L("  RxDataOctetsHigh     = %d\n", kInt, S, rx_data_octets_high),
      L("  SessionDirection     = %s\n", kText, S, direction),
      L("  SessionTargetAlias   = %s\n", kText, S, target_alias),
      L("  TxDataOctetsHigh     = %d\n", kInt, S, tx_data_octets_high),
  };
  // Describes one connection with two headings inside it. The three addresses are nested members,
  // and their ports are separate numbers in the connection record.
  static constexpr Line kConnection[] = {
      H(" Connection\n"),
      H("  Base Properties\n"),
      L("   DestinationIPAddress           = ", kIpv4, C, destination.ipv4),
      L("   DestinationPortNumber          = %d\n", kInt, C, destination_port),
      L("   iSCSIConnectionID              = %d\n", kInt, C, connection_id),
      L("   RedirectedDestinationIPAddress = ", kIpv4, C, redirected_destination.ipv4),
      L("   RedirectedDestinationPort      = %d\n", kInt, C, redirected_destination_port),
      L("   SourceIPAddress                = ", kIpv4, C, source.ipv4),
      L("   SourcePortNumber               = %d\n", kInt, C, source_port),
      L("   Status                         = %s\n", kText, C, status),
      H("  NegoLoginOptions\n"),
      L("   AuthenticationMethod           = %s\n", kText, C, auth_method),
      L("   DataDigest                     = %s\n", kText, C, data_digest),
      L("   HeaderDigest                   = %s\n", kText, C, header_digest),
      L("   MaxSendDataSegmentLength       = %d\n", kInt, C, max_send_data_segment_length),
      L("   TCPMSS                         = %d\n", kInt, C, tcp_mss),
  };
  PrintLines(&p, kBase);
  // The PRIx64 macro supplies the length modifier that the platform needs for a 64-bit value. A
  // kHex row would read just four of the eight bytes. The value is printed without a prefix or
  // leading zeros.
  rm_printf("  ISID                 = %" PRIx64 "\n", p.isid);
  PrintLines(&p, kRest);
  PrintLines(&p.login, kLogin);
  PrintLines(&p.statistics, kStatistics);
  // Shows the first connection only; further elements of the array are not printed. The element is
  // printed without checking whether it is in use.
  PrintLines(&p.connections[0], kConnection);
}

// Block size, LUN number and LUN size are stored as text and printed unchanged, so no unit or
// number format is applied here. Only the type is numeric.
void ConsolePrintLun(const MAL_LUN_PROPERTIES& p) {
  using P = MAL_LUN_PROPERTIES;
  static constexpr Line kLines[] = {
      H("LUN Properties\n"),
      L(" DeviceModelNumber = %s\n", kText, P, model_number),
      L(" DeviceVendorName  = %s\n", kText, P, vendor_name),
      L(" BlockSize         = %s\n", kText, P, block_size),
      L(" LUNNumber         = %s\n", kText, P, lun_number),
      L(" LUNSerialNumber   = %s\n", kText, P, serial_number),
      L(" LUNSize           = %s\n", kText, P, lun_size),
      L(" LUNType           = 0x%x\n", kHex, P, lun_type),
  };
  PrintLines(&p, kLines);
}

// Prints the settings and the two state values as plain numbers, without turning them into names.
// All rows are four-byte signed reads from the one record.
void ConsolePrintLldp(const MAL_LLDP_PROPERTIES& p) {
  using P = MAL_LLDP_PROPERTIES;
  static constexpr Line kLines[] = {
      H("LLDP Properties\n"),
      L(" PortDescriptionTLV*    = %d\n", kInt, P, port_description_tlv),
      L(" RxState*               = %d\n", kInt, P, rx_state),
      L(" SystemCapabilitiesTLV* = %d\n", kInt, P, system_capabilities_tlv),
      L(" SystemDescriptionTLV*  = %d\n", kInt, P, system_description_tlv),
      L(" SystemNameTLV*         = %d\n", kInt, P, system_name_tlv),
      L(" TxState*               = %d\n", kInt, P, tx_state),
  };
  PrintLines(&p, kLines);
}

// Shows mode, state and both version values as decimal numbers. No heading separates the labels
// with an asterisk from those without one.
void ConsolePrintDcbx(const MAL_DCBX_PORT_VARS& p) {
  using P = MAL_DCBX_PORT_VARS;
  static constexpr Line kLines[] = {
      H("DCBX PortVars\n"),
      L(" DCBXMode*        = %d\n", kInt, P, dcbx_mode),
      L(" DCBXState*       = %d\n", kInt, P, dcbx_state),
      L(" MaxVersion       = %d\n", kInt, P, max_version),
      L(" OperatingVersion = %d\n", kInt, P, operating_version),
  };
  PrintLines(&p, kLines);
}

// Prints the administrator and operational sides from a single table, which is possible because no
// list comes between them as it does in ConsolePrintPg. The bit maps are padded to at least two
// hex digits, so a map with only bit 3 set shows as 0x08.
void ConsolePrintPfc(const MAL_PFC_PROPERTIES& p) {
  using P = MAL_PFC_PROPERTIES;
  static constexpr Line kLines[] = {
      H("PFC Properties\n"),
      H(" Administrator\n"),
      L("  Willing*        = %d\n", kInt, P, admin_willing),
      L("  Advertise*      = %d\n", kInt, P, admin_advertise),
      L("  Enabled*        = %d\n", kInt, P, admin_enabled),
      L("  PriorityBitMap* = 0x%02x\n", kHex, P, admin_priority_bit_map),
      H(" Operational\n"),
      L("  Synced          = %d\n", kInt, P, oper_synced),
      L("  Error           = %d\n", kInt, P, oper_error),
      L("  OpMode          = %d\n", kInt, P, oper_operational_mode),
      L("  PriorityBitMap  = 0x%02x\n", kHex, P, oper_priority_bit_map),
  };
  PrintLines(&p, kLines);
}

// Covers only the flags of the record; its entries are printed by ConsolePrintAppTlvs. The two
// together give the full record, and this one needs no index because nothing in it is repeated.
void ConsolePrintAppTlvBits(const MAL_APP_TLV_PROPERTIES& p) {
  using P = MAL_APP_TLV_PROPERTIES;
  static constexpr Line kLines[] = {
      H("Application TLV Control Bits\n"),
      H(" Administrator\n"),
      L("  Advertise*     = %d\n", kInt, P, admin_advertise),
      L("  Enabled*       = %d\n", kInt, P, admin_enabled),
      L("  Willing*       = %d\n", kInt, P, admin_willing),
      H(" Operational\n"),
      L("  Enabled        = %d\n", kInt, P, oper_operational_mode),
      L("  Error          = %d\n", kInt, P, oper_error),
      L("  Synced         = %d\n", kInt, P, oper_synced),
  };
  PrintLines(&p, kLines);
}

// Prints the general data and then, for each module, a line for each mode. The record's two counts
// drive the loops: with 2 modules and 3 modes, and room for both in the arrays, there are 2 module
// lines and 6 mode lines. There is no title line, so the caller has to print one if it wants it.
void ConsolePrintExtFat(const MAL_EXTFAT_DATA& p) {
  using P = MAL_EXTFAT_DATA;
  static constexpr Line kLines[] = {
      L("LogEntrySize:        %d.\n", kInt, P, LogEntrySize),
      L("LoggingType:         %s\n", kText, P, LoggingType),
      L("MaxLogEntries:       %d.\n", kInt, P, MaxLogEntries),
      L("MaxLoggingFunctions: %d.\n", kInt, P, MaxLoggingFunctions),
      L("MaxLoggingPorts:     %d.\n", kInt, P, MaxLoggingPorts),
      L("SupportedModes:      %s\n", kText, P, SupportedModes),
      L("NumSupportedModes:   %d\n", kInt, P, NumSupportedModes),
      L("NumSupportedModules: %d\n\n", kInt, P, NumSupportedModules),
  };
  PrintLines(&p, kLines);
  // Bounded by the record's count and by the array size, so a count that is too large can't lead
  // past the array. The count line above prints the stored number unchanged and may therefore be
  // higher than the number of modules listed.
  for (uint32_t i = 0; i < p.NumSupportedModules && i < MAL_EXTFAT_MODULES; ++i) {
    const MAL_EXTFAT_MODULE& m = p.Modules[i];
    rm_printf("ModuleString: %s\n", m.ModuleString);
    // The mode count belongs to the whole record, so the same number of modes is printed for each
    // module.
    for (uint32_t j = 0; j < p.NumSupportedModes && j < MAL_EXTFAT_MODES; ++j) {
      const MAL_EXTFAT_MODE& mode = m.Modes[j];
      // The four calls build a single console line; only the last one ends it, so output inserted
      // between them would land in the middle of that line.
      rm_printf("Mode: %s,\t", mode.Mode);
      rm_printf("PortMask: 0x%X, ", static_cast<unsigned>(mode.PortMask));
      rm_printf("FuncMask: 0x%X, ", static_cast<unsigned>(mode.PCIFunctionMask));
      rm_printf("TrcLev: %d.\n", static_cast<int>(mode.TraceLevel));
    }
  }
}

// Prints the status word as a whole, then split into its bit fields, then the remaining counters
// from a table. The bit fields need their own list because a Line can address bytes but not bits.
void ConsolePrint10GAttributes(const MAL_10GBASET_ATTRIBUTES& p) {
  // One bit field of the status word, printed in the order of the array below.
  struct Bits {
    const char* label;
    // Position of the field's lowest bit, with bit 0 as the lowest bit of the word.
    uint32_t shift;
    // The field's width as ones starting at bit 0, not moved to its position. Mask 0x3 with shift
    // 22 stands for bits 22 and 23, and mask 0xF with shift 12 for bits 12 to 15.
    uint32_t mask;
  };
  /* The fields of DiagStatus from the highest bit down; the reserved ones
   * are the gaps between them. */
  static constexpr Bits kBits[] = {
      {"EstimatedLength:", MAL_DIAG_ESTIMATED_LENGTH_SHIFT, MAL_DIAG_ESTIMATED_LENGTH_MASK},
      {"reserved1:", 22, 0x3},
      {"LinkSpeed1:", MAL_DIAG_LINK_SPEED1_SHIFT, MAL_DIAG_BIT_MASK},
      {"LinkSpeed2:", MAL_DIAG_LINK_SPEED2_SHIFT, MAL_DIAG_BIT_MASK},
      {"LinkSpeed3:", MAL_DIAG_LINK_SPEED3_SHIFT, MAL_DIAG_BIT_MASK},
      {"Advert10GBaseT:", MAL_DIAG_ADVERT_10GBASET_SHIFT, MAL_DIAG_BIT_MASK},
      {"Advert1000BaseT:", MAL_DIAG_ADVERT_1000BASET_SHIFT, MAL_DIAG_BIT_MASK},
      {"Advert100BaseT:", MAL_DIAG_ADVERT_100BASET_SHIFT, MAL_DIAG_BIT_MASK},
      {"reserved2:", 12, 0xF},
      {"MasterSlave1:", MAL_DIAG_MASTER_SLAVE1_SHIFT, MAL_DIAG_BIT_MASK},
      {"MasterSlave2:", MAL_DIAG_MASTER_SLAVE2_SHIFT, MAL_DIAG_BIT_MASK},
      {"MasterSlave3:", MAL_DIAG_MASTER_SLAVE3_SHIFT, MAL_DIAG_BIT_MASK},
      {"reserved3:", 7, 0x3},
      {"XAUILinkState:", MAL_DIAG_XAUI_LINK_STATE_SHIFT, MAL_DIAG_BIT_MASK},
      {"AutoNegStatus:", MAL_DIAG_AUTONEG_STATUS_SHIFT, MAL_DIAG_BIT_MASK},
      {"RemoteFaultDetected:", MAL_DIAG_REMOTE_FAULT_SHIFT, MAL_DIAG_BIT_MASK},
      {"AutoNegAbility:", MAL_DIAG_AUTONEG_ABILITY_SHIFT, MAL_DIAG_BIT_MASK},
      {"LinkState:", MAL_DIAG_LINK_STATE_SHIFT, MAL_DIAG_BIT_MASK},
      {"reserved4:", 1, 0x1},
      {"LinkPartnerAutoNegAbility:", MAL_DIAG_LP_AUTONEG_ABILITY_SHIFT, MAL_DIAG_BIT_MASK},
  };
  using P = MAL_10GBASET_ATTRIBUTES;
  // Each value is right-aligned in ten columns. Together with the label part this ends at column
  // 35, the same as the bit lines (3 spaces, 26 for the label, 1 space, 5 for the value), so a
  // longer label needs fewer spaces after it.
  static constexpr Line kLines[] = {
      H(" Error Rates:\n"),
      L("   TimeSinceLinkHigh:    %10d\n", kInt, P, TimeSinceLinkHigh),
      L("   TimeSinceLinkLow:     %10d\n", kInt, P, TimeSinceLinkLow),
      L("   AverageMSEPairA:      %10d\n", kInt, P, AverageMSEPairA),
      L("   AverageMSEPairB:      %10d\n", kInt, P, AverageMSEPairB),
      L("   AverageMSEPairC:      %10d\n", kInt, P, AverageMSEPairC),
      L("   AverageMSEPairD:      %10d\n", kInt, P, AverageMSEPairD),
      L("   LDPCFrameHigh:        %10d\n", kInt, P, LDPCFrameHigh),
      L("   LDPCFrameLow:         %10d\n", kInt, P, LDPCFrameLow),
      L("   PHYCRC8High:          %10d\n", kInt, P, PHYCRC8High),
      L("   PHYCRC8Low:           %10d\n", kInt, P, PHYCRC8Low),
      H(" Attributes:\n"),
      L("   Temperature:          %10d\n", kInt, P, Temperature),
      L("   PairASNR:             %10d\n", kInt, P, PairASNR),
      L("   PairBSNR:             %10d\n", kInt, P, PairBSNR),
      L("   PairCSNR:             %10d\n", kInt, P, PairCSNR),
      L("   PairDSNR:             %10d\n", kInt, P, PairDSNR),
      L("   CableNVP:             %10d\n", kInt, P, CableNVP),
      L("   LinkDownReason:       %10d\n", kInt, P, LinkDownReason),
  };
  // Shows the undivided word in signed decimal, so a set top bit makes it negative. The fields
  // below are taken from the same word.
  rm_printf(" Status:                 %10d\n", static_cast<int>(p.DiagStatus));
  // Extracts and prints each field in turn. A status of 0x5002 gives 5 for reserved2 (bits 12 to
  // 15) and 1 for reserved4 (bit 1). The width of 26 is exactly the length of the longest label,
  // "LinkPartnerAutoNegAbility:"; a longer one would push its value out of the column.
  for (const Bits& b : kBits)
    rm_printf("   %-26s %5d\n", b.label, static_cast<int>(MAL_DIAG_FIELD(p.DiagStatus, b.shift, b.mask)));
  PrintLines(&p, kLines);
}

// Written out by hand instead of with a table because the frame counter is 64 bits wide and stands
// in the middle of the list. The other members are passed by value with a cast, so no pointer to
// them is formed.
void ConsolePrint10GStatistics(const MAL_10GBASET_STATISTICS& p) {
  rm_printf(" Statistics:\n");
  rm_printf("   MDIPLLEventCounter:      %10d\n", static_cast<int>(p.MDIPLLEventCounter));
  rm_printf("   MDI10GLinkupTimeCounter: %10d\n", static_cast<int>(p.MDI10GLinkupTimeCounter));
  rm_printf("   EMI10GEventCounter:      %10d\n", static_cast<int>(p.EMI10GEventCounter));
  uint64_t frames;
  // Reaches the counter as bytes at its offset and copies it into an aligned local variable. This
  // works at any alignment and avoids forming a uint64_t pointer to a member that may not be
  // aligned for one.
  std::memcpy(&frames, reinterpret_cast<const uint8_t*>(&p) + offsetof(MAL_10GBASET_STATISTICS, PHYFrameCounter),
              sizeof frames);
  // Ten is a minimum width: a count of more than ten digits is printed in full and shifts the end
  // of the line to the right. The value is unsigned, unlike the counters around it.
  rm_printf("   PHYFrameCounter:         %10" PRIu64 "\n", frames);
  rm_printf("   MDICRC8Counter:          %10d\n", static_cast<int>(p.MDICRC8Counter));
}

// Prints the result and the length estimate for each of the four pairs, then the NVP used. Result
// codes and lengths appear as stored, with no names or units, and a length is printed whatever its
// pair's result is.
void ConsolePrintTdr(const MAL_10GBASET_TDR_RESULTS& p) {
  using P = MAL_10GBASET_TDR_RESULTS;
  static constexpr Line kLines[] = {
      H(" Results:\n"),
      L("   PairAResult:           %10d\n", kInt, P, PairAResult),
      L("   PairBResult:           %10d\n", kInt, P, PairBResult),
      L("   PairCResult:           %10d\n", kInt, P, PairCResult),
      L("   PairDResult:           %10d\n", kInt, P, PairDResult),
      L("   PairALengthEstimation: %10d\n", kInt, P, PairALengthEstimation),
      L("   PairBLengthEstimation: %10d\n", kInt, P, PairBLengthEstimation),
      L("   PairCLengthEstimation: %10d\n", kInt, P, PairCLengthEstimation),
      L("   PairDLengthEstimation: %10d\n", kInt, P, PairDLengthEstimation),
      L("   NVPUsed:               %10d\n", kInt, P, NVPUsed),
  };
  PrintLines(&p, kLines);
}

// All three values are text held in the record, so this printer does no decoding of management
// types. The current and the configured type are both shown because they are separate fields and
// may differ.
void ConsolePrintCnaInfo(const MAL_CHANNEL_MGMT_CNA_INFO& p) {
  using P = MAL_CHANNEL_MGMT_CNA_INFO;
  static constexpr Line kLines[] = {
      H("Channel Management CNA Properties\n"),
      L("  CurrentManagementType    = %s\n", kText, P, CurrentType),
      L("  ConfiguredManagementType = %s\n", kText, P, ConfiguredType),
      L("  SupportedMCTypes  = %s\n", kText, P, SupportedTypes),
  };
  PrintLines(&p, kLines);
}

// Prints one channel; going through several channels is up to the caller, who passes one record at
// a time.
void ConsolePrintChannel(const MAL_CHANNEL_INFO& p) { PrintLines(&p, kChannel); }
