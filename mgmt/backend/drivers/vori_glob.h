/*
 * The back end's process-wide record: what discovery learned about the
 * adapters' NIC and iSCSI PCI functions (descriptors, PCI names and
 * addresses, interface and vmhba names, channel flags) and the protocol
 * bits of each adapter and port.
 *
 * Function index (`vg_port_number`): the 1-based position of a function in
 * the NIC or iSCSI table; the channel kind says which table.
 *
 * Thread contract: the NIC and iSCSI tables are guarded by
 * vori_tables_mutex(). Discovery rewrites them under it (NIC discovery runs
 * before every NIC command), and the command path reads the entry of its
 * function under it. The two bitmaps are written only at start-up, under
 * the model's initialisation lock, and read without a lock after.
 */
#ifndef VG_VORI_BACKEND_VORI_GLOB_H
#define VG_VORI_BACKEND_VORI_GLOB_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

/* Entries of each function table. */
inline constexpr int VORI_MAX_FUNCTIONS = 128;
inline constexpr int VORI_MAX_ADAPTERS_GLOB = 16;
inline constexpr int VORI_MAX_PORTS = 4;

/* Channel kinds (`driver_type` of a command). */
enum : std::int32_t {
  VORI_DRIVER_ISCSI = 1,
  VORI_DRIVER_NIC = 2,
  VORI_DRIVER_FCOE = 3, /* no channel */
  VORI_DRIVER_NONE = 4  /* no channel */
};

/* Channel flag bits of a table entry. */
enum : std::uint8_t {
  /* NIC: found through the first NIC interface name, or through the NIC
   * device and the host configuration. */
  VORI_CHANNEL_FIRST_NIC_NAME = 1,
  /* The management callbacks serve this function. */
  VORI_CHANNEL_CALLBACK = 2
};

/* Protocol bits of an adapter (`protocols_bitmap`) and of a port
 * (`port_bitmap`). */
enum : std::uint8_t { VORI_PROTOCOL_ISCSI = 1, VORI_PROTOCOL_NIC = 2, VORI_PROTOCOL_OTHER = 4 };

struct pci_data {
  std::uint8_t bus_number;
  std::uint8_t device_number;
  std::uint8_t pf_num;
  std::uint8_t rsvd;
  std::uint16_t domain_number;
  std::uint16_t pci_device_id;
};
static_assert(sizeof(pci_data) == 8);

struct logical_hba_info {
  std::uint8_t valid_lhba;
  std::uint8_t rsvd[3];
};

struct VORI_g_nic {
  std::int32_t valid_hba;
  std::int32_t os_handles[VORI_MAX_FUNCTIONS]; /* only slot 0: the NIC device */
  char ifnames[VORI_MAX_FUNCTIONS][256];
  char driver_type[VORI_MAX_FUNCTIONS];        /* channel flags */
  char pci_dev_name[VORI_MAX_FUNCTIONS][16];
  char ndis_ifnames[VORI_MAX_FUNCTIONS][256];  /* not used on this platform */
  char driver_node_path[VORI_MAX_FUNCTIONS][16]; /* not used on this platform */
  char rsvd[3];
  pci_data pci_info[VORI_MAX_FUNCTIONS];
  logical_hba_info lhba[VORI_MAX_FUNCTIONS];
};

struct VORI_g_iscsi {
  std::int32_t valid_hba;
  std::int32_t os_handles[VORI_MAX_FUNCTIONS];
  char vmhba[VORI_MAX_FUNCTIONS][256];
  char pci_dev_name[VORI_MAX_FUNCTIONS][16];
  char driver_type[VORI_MAX_FUNCTIONS];        /* channel flags */
  char rsvd0;
  pci_data pci_info[VORI_MAX_FUNCTIONS];
};

struct vori_global {
  char port_bitmap[VORI_MAX_ADAPTERS_GLOB][VORI_MAX_PORTS];
  char protocols_bitmap[VORI_MAX_ADAPTERS_GLOB];
  /* Kept for the record's layout. Commands carry their header version and
   * PF number themselves (vori_header_switches), so that commands of two
   * threads never see each other's. */
  signed char pf_number;
  char ioctl_version;
  char rsvd0[2];
  VORI_g_nic nic;
  VORI_g_iscsi iscsi;
};

/* Zero at load, except that every descriptor slot holds -1 (no descriptor). */
extern vori_global vori_glob;

/* 1 once a probe found the library running in an SR-IOV virtual function
 * (VORI_check_for_vm, backend/startup/backend_core.h); never cleared. */
extern std::atomic<std::int32_t> vm_flag;

/* Guards vori_glob.nic and vori_glob.iscsi. Recursive: the command path
 * holds it across the NIC rediscovery that rewrites the tables. */
std::recursive_mutex& vori_tables_mutex();

/* True for a function index that names a table entry (1 to 128). */
constexpr bool vori_valid_function_index(std::int32_t vg_port_number) {
  return vg_port_number >= 1 && vg_port_number <= VORI_MAX_FUNCTIONS;
}

/* Copies a NUL-terminated text into a fixed field of `size` bytes: at most
 * size - 1 characters, the rest zero. */
void vori_copy_field(char* field, std::size_t size, const char* text, std::size_t max_chars);

#endif
