#include "firmware/program_id_tables.h"

#include "fc/mailbox/diag_trace.h"
#include "mavrik/status.h"

namespace {

/* A table of the given ids, its count first. */
template <class... Id>
constexpr ProgramIdTable Ids(Id... ids) {
  static_assert(sizeof...(ids) >= 1 && sizeof...(ids) <= 7);
  return {static_cast<uint8_t>(sizeof...(ids)), {static_cast<uint8_t>(ids)...}};
}

/* The tables, one line per family key: pt<type>_<key>_tbl for program
 * types 2, 3, 6, 7, 9 and B (11); the ta family's tables of types 2, 6, 7
 * and 11 are the new_ ones, the ri family has two SLI-2 tables. */
/* qa */ constexpr auto pt2_qa_tbl = Ids(0x01, 0x02, 0x09, 0x80); constexpr auto pt3_qa_tbl = Ids(0x01); constexpr auto pt6_qa_tbl = Ids(0x01, 0x09); constexpr auto pt7_qa_tbl = Ids(0x01, 0x09, 0x0A);
/* mo */ constexpr auto pt2_mo_tbl = Ids(0x11, 0x12, 0x90); constexpr auto pt3_mo_tbl = Ids(0x11, 0x12, 0x13, 0x14, 0x15, 0x16); constexpr auto pt6_mo_tbl = Ids(0x11); constexpr auto pt7_mo_tbl = Ids(0x11, 0x1A);
/* ri */ constexpr auto pt2_ri_tbl = Ids(0x21, 0x22, 0x23, 0xA0); constexpr auto pt3_ri_tbl = Ids(0x21, 0x22, 0x23, 0x24, 0x25, 0x26); constexpr auto pt6_ri_tbl = Ids(0x21, 0x22, 0x23); constexpr auto pt7_ri_tbl1 = Ids(0x21, 0x22, 0x23, 0x2A, 0x2B); constexpr auto pt7_ri_tbl2 = Ids(0x21, 0x22, 0x23);
/* vu */ constexpr auto pt2_vu_tbl = Ids(0xB0); constexpr auto pt3_vu_tbl = Ids(0x31, 0x32, 0x33, 0x35, 0x36); constexpr auto pt6_vu_tbl = Ids(0x31); constexpr auto pt7_vu_tbl = Ids(0x31);
/* ne */ constexpr auto pt2_ne_tbl = Ids(0x41, 0x43, 0xC0); constexpr auto pt3_ne_tbl = Ids(0x41, 0x42, 0x43, 0x44, 0x45, 0x46); constexpr auto pt6_ne_tbl = Ids(0x41, 0x43); constexpr auto pt7_ne_tbl = Ids(0x41, 0x43, 0x4A, 0x4B);
/* bo */ constexpr auto pt2_bo_tbl = Ids(0xD0); constexpr auto pt3_bo_tbl = Ids(0x51, 0x52, 0x53, 0x55, 0x56); constexpr auto pt6_bo_tbl = Ids(0x51); constexpr auto pt7_bo_tbl = Ids(0x51);
/* ta */ constexpr auto new_pt2_ta_tbl = Ids(0x63, 0xE0); constexpr auto pt3_ta_tbl = Ids(0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67); constexpr auto new_pt6_ta_tbl = Ids(0x63); constexpr auto new_pt7_ta_tbl = Ids(0x63, 0x6B, 0x6C); constexpr auto new_ptB_ta_tbl = Ids(0x63, 0x6B);
/* KV */ constexpr auto pt2_KV_tbl = Ids(0x61, 0xE0); constexpr auto pt6_KV_tbl = Ids(0x61); constexpr auto pt7_KV_tbl = Ids(0x61, 0x6A); constexpr auto ptB_KV_tbl = Ids(0x61, 0x6A);
/* ki */ constexpr auto pt2_ki_tbl = Ids(0xF0); constexpr auto pt3_ki_tbl = Ids(0x71, 0x72, 0x73, 0x75, 0x76, 0x77); constexpr auto pt6_ki_tbl = Ids(0x71); constexpr auto pt7_ki_tbl = Ids(0x71); constexpr auto ptB_ki_tbl = Ids(0x71);
/* gu */ constexpr auto pt2_gu_tbl = Ids(0x81, 0x83, 0x88); constexpr auto pt3_gu_tbl = Ids(0x81, 0x82, 0x83, 0x85, 0x86, 0x87); constexpr auto pt6_gu_tbl = Ids(0x81, 0x83); constexpr auto pt7_gu_tbl = Ids(0x81, 0x83, 0x8A, 0x8B, 0x8C); constexpr auto ptB_gu_tbl = Ids(0x81, 0x83, 0x8A, 0x8B, 0x8C);
/* gu_sun */ constexpr auto pt3_gu_sun_tbl = Ids(0x84);
/* ro */ constexpr auto pt2_ro_tbl = Ids(0x98); constexpr auto pt3_ro_tbl = Ids(0x91, 0x92, 0x93, 0x95, 0x96, 0x97); constexpr auto pt6_ro_tbl = Ids(0x91); constexpr auto pt7_ro_tbl = Ids(0x91); constexpr auto ptB_ro_tbl = Ids(0x91);
/* pi */ constexpr auto pt2_pi_tbl = Ids(0xB2, 0xB8); constexpr auto pt3_pi_tbl = Ids(0xB1, 0xB2, 0xB3, 0xB5, 0xB6, 0xB7); constexpr auto pt6_pi_tbl = Ids(0xB2); constexpr auto pt7_pi_tbl = Ids(0xB2); constexpr auto ptB_pi_tbl = Ids(0xB2);
/* gl */ constexpr auto pt2_gl_tbl = Ids(0xC1, 0xC3, 0xC8); constexpr auto pt3_gl_tbl = Ids(0xC1, 0xC2, 0xC3, 0xC5, 0xC6, 0xC7); constexpr auto pt6_gl_tbl = Ids(0xC3); constexpr auto pt7_gl_tbl = Ids(0xC3, 0xCB); constexpr auto ptB_gl_tbl = Ids(0xC3, 0xCB, 0xCC);
/* gl2 */ constexpr auto pt2_gl2_tbl = Ids(0xC1, 0xC3, 0xC8); constexpr auto pt3_gl2_tbl = Ids(0xC1, 0xC2, 0xC3, 0xC5, 0xC6, 0xC7); constexpr auto pt6_gl2_tbl = Ids(0xC1); constexpr auto pt7_gl2_tbl = Ids(0xC1); constexpr auto ptB_gl2_tbl = Ids(0xC1, 0xCB, 0xCC);
/* glk */ constexpr auto pt2_glk_tbl = Ids(0xC1, 0xC3, 0xC8); constexpr auto pt7_glk_tbl = Ids(0xC3, 0xCB); constexpr auto ptB_glk_tbl = Ids(0xCD, 0xC3, 0xCB, 0xCC);
/* gll */ constexpr auto pt2_gll_tbl = Ids(0xC1, 0xC3, 0xC8); constexpr auto pt7_gll_tbl = Ids(0xC1); constexpr auto ptB_gll_tbl = Ids(0xCE, 0xC1, 0xCB, 0xCC);
/* gl_sun */ constexpr auto pt2_gl_sun_tbl = Ids(0xC3, 0xC8); constexpr auto pt3_gl_sun_tbl = Ids(0xC4); constexpr auto pt6_gl_sun_tbl = Ids(0xC3); constexpr auto pt7_gl_sun_tbl = Ids(0xC3); constexpr auto ptB_gl_sun_tbl = Ids(0xC3);
/* gl_sun2 */ constexpr auto pt2_gl_sun2_tbl = Ids(0xC1, 0xC8); constexpr auto pt3_gl_sun2_tbl = Ids(0xC4); constexpr auto pt6_gl_sun2_tbl = Ids(0xC1); constexpr auto pt7_gl_sun2_tbl = Ids(0xC1); constexpr auto ptB_gl_sun2_tbl = Ids(0xC1);
/* gl_ent */ constexpr auto pt2_gl_ent_tbl = Ids(0xC3, 0xC8); constexpr auto pt3_gl_ent_tbl = Ids(0xC1, 0xC2, 0xC3, 0xC5, 0xC6, 0xC7); constexpr auto pt6_gl_ent_tbl = Ids(0xC3); constexpr auto pt7_gl_ent_tbl = Ids(0xC3); constexpr auto ptB_gl_ent_tbl = Ids(0xC3);
/* gl2_ent */ constexpr auto pt2_gl2_ent_tbl = Ids(0xC1, 0xC8); constexpr auto pt3_gl2_ent_tbl = Ids(0xC1, 0xC2, 0xC3, 0xC5, 0xC6, 0xC7); constexpr auto pt6_gl2_ent_tbl = Ids(0xC1); constexpr auto pt7_gl2_ent_tbl = Ids(0xC1); constexpr auto ptB_gl2_ent_tbl = Ids(0xC1);
/* ja */ constexpr auto pt2_ja_tbl = Ids(0xD8); constexpr auto pt3_ja_tbl = Ids(0xD1, 0xD2, 0xD3, 0xD5, 0xD6, 0xD7); constexpr auto pt6_ja_tbl = Ids(0xD1); constexpr auto pt7_ja_tbl = Ids(0xD1); constexpr auto ptB_ja_tbl = Ids(0xD1);
/* fe */ constexpr auto pt2_fe_tbl = Ids(0xA8); constexpr auto pt3_fe_tbl = Ids(0xA9, 0xAA, 0xAB, 0xAD, 0xAE, 0xAF); constexpr auto pt6_fe_tbl = Ids(0xA2); constexpr auto pt7_fe_tbl = Ids(0xA2); constexpr auto ptB_fe_tbl = Ids(0xA2);
/* au */ constexpr auto pt2_au_tbl = Ids(0xE3, 0xE8); constexpr auto pt3_au_tbl = Ids(0xE1, 0xE2, 0xE3, 0xE5, 0xE6, 0xE7); constexpr auto pt6_au_tbl = Ids(0xE3); constexpr auto pt7_au_tbl = Ids(0xE3, 0xEA, 0xEB, 0xEC); constexpr auto ptB_au_tbl = Ids(0xE3, 0xEA, 0xEB, 0xEC);
/* au2 */ constexpr auto pt2_au2_tbl = Ids(0xE1, 0xE8); constexpr auto pt3_au2_tbl = Ids(0xE1, 0xE2, 0xE3, 0xE5, 0xE6, 0xE7); constexpr auto pt6_au2_tbl = Ids(0xE1); constexpr auto pt7_au2_tbl = Ids(0xE1, 0xEA, 0xEB, 0xEC); constexpr auto ptB_au2_tbl = Ids(0xE1, 0xEA, 0xEB, 0xEC);
/* auk */ constexpr auto pt2_auk_tbl = Ids(0xE3, 0xE8); constexpr auto pt7_auk_tbl = Ids(0xE3, 0xEA, 0xEB, 0xEC); constexpr auto ptB_auk_tbl = Ids(0xED, 0xE3, 0xEA, 0xEB, 0xEC);
/* aul */ constexpr auto pt2_aul_tbl = Ids(0xE1, 0xE8); constexpr auto pt7_aul_tbl = Ids(0xE1, 0xEA, 0xEB, 0xEC); constexpr auto ptB_aul_tbl = Ids(0xEE, 0xE1, 0xEA, 0xEB, 0xEC);
/* au_ent */ constexpr auto pt2_au_ent_tbl = Ids(0xE3, 0xE8); constexpr auto pt3_au_ent_tbl = Ids(0xE1, 0xE2, 0xE3, 0xE5, 0xE6, 0xE7); constexpr auto pt6_au_ent_tbl = Ids(0xE3); constexpr auto pt7_au_ent_tbl = Ids(0xE3); constexpr auto ptB_au_ent_tbl = Ids(0xE3);
/* au2_ent */ constexpr auto pt2_au2_ent_tbl = Ids(0xE1, 0xE8); constexpr auto pt3_au2_ent_tbl = Ids(0xE1, 0xE2, 0xE3, 0xE5, 0xE6, 0xE7); constexpr auto pt6_au2_ent_tbl = Ids(0xE1); constexpr auto pt7_au2_ent_tbl = Ids(0xE1); constexpr auto ptB_au2_ent_tbl = Ids(0xE1);
/* ax */ constexpr auto pt2_ax_tbl = Ids(0xE3, 0xE8); constexpr auto pt3_ax_tbl = Ids(0xE4); constexpr auto pt6_ax_tbl = Ids(0xE3); constexpr auto pt7_ax_tbl = Ids(0xE3); constexpr auto ptB_ax_tbl = Ids(0xE3);
/* ax2 */ constexpr auto pt2_ax2_tbl = Ids(0xE1, 0xE8); constexpr auto pt3_ax2_tbl = Ids(0xE4); constexpr auto pt6_ax2_tbl = Ids(0xE1); constexpr auto pt7_ax2_tbl = Ids(0xE1); constexpr auto ptB_ax2_tbl = Ids(0xE1);
/* ul */ constexpr auto pt2_ul_tbl = Ids(0xE1, 0xE8); constexpr auto pt3_ul_tbl = Ids(0xE1, 0xE2, 0xE3, 0xE5, 0xE6, 0xE7); constexpr auto pt6_ul_tbl = Ids(0xE1); constexpr auto pt7_ul_tbl = Ids(0xEB); constexpr auto ptB_ul_tbl = Ids(0xEB);
/* ob */ constexpr auto pt2_ob_tbl = Ids(0xF8); constexpr auto pt3_ob_tbl = Ids(0xF1, 0xF2, 0xF3, 0xF5, 0xF6, 0xF7); constexpr auto pt6_ob_tbl = Ids(0xF1); constexpr auto pt7_ob_tbl = Ids(0xF1); constexpr auto ptB_ob_tbl = Ids(0xF1);
/* ec */ constexpr auto pt2_ec_tbl = Ids(0x18); constexpr auto pt3_ec_tbl = Ids(0x19, 0x1A, 0x1B, 0x1D, 0x1E, 0x1F); constexpr auto pt6_ec_tbl = Ids(0x12); constexpr auto pt7_ec_tbl = Ids(0x12); constexpr auto ptB_ec_tbl = Ids(0x12);
/* ca */ constexpr auto pt2_ca_tbl = Ids(0x38); constexpr auto pt3_ca_tbl = Ids(0x39, 0x3A, 0x3B, 0x3D, 0x3E, 0x3F); constexpr auto pt6_ca_tbl = Ids(0x32); constexpr auto pt7_ca_tbl = Ids(0x32); constexpr auto ptB_ca_tbl = Ids(0x32);
/* hv */ constexpr auto pt2_hv_tbl = Ids(0x78); constexpr auto pt3_hv_tbl = Ids(0x79, 0x7A, 0x7B, 0x7D, 0x7E, 0x7F); constexpr auto pt7_hv_tbl = Ids(0x73); constexpr auto ptB_hv_tbl = Ids(0x73);
/* hvk */ constexpr auto ptB_hvk_tbl = Ids(0x73, 0x7C);
/* hv_mr */ constexpr auto pt2_hv_mr_tbl = Ids(0x28); constexpr auto pt3_hv_mr_tbl = Ids(0x29, 0x2D, 0x2E); constexpr auto pt7_hv_mr_tbl = Ids(0x29); constexpr auto ptB_hv_mr_tbl = Ids(0x29);
/* hv_smb */ constexpr auto pt2_hv_smb_tbl = Ids(0x48); constexpr auto pt3_hv_smb_tbl = Ids(0x49, 0x4D, 0x4E); constexpr auto pt7_hv_smb_tbl = Ids(0x42); constexpr auto ptB_hv_smb_tbl = Ids(0x42);
/* hv_sun */ constexpr auto pt3_hv_sun_tbl = Ids(0x7C);
/* hv_ip */ constexpr auto pt7_hv_ip_tbl = Ids(0x79); constexpr auto ptB_hv_ip_tbl = Ids(0x79);
/* br */ constexpr auto pt2_br_tbl = Ids(0x50); constexpr auto pt3_br_tbl = Ids(0x59, 0x5A, 0x5B, 0x5D, 0x5E, 0x5F); constexpr auto pt7_br_tbl = Ids(0x53); constexpr auto ptB_br_tbl = Ids(0x53);
/* br2 */ constexpr auto pt7_br2_tbl = Ids(0x59); constexpr auto ptB_br2_tbl = Ids(0x59);
/* yem */ constexpr auto pt2_yem_tbl = Ids(0xA1); constexpr auto pt3_yem_tbl = Ids(0xA1, 0xA2, 0xA3, 0xA5, 0xA6, 0xA7); constexpr auto ptB_yem_tbl = Ids(0xA1);
/* ip */ constexpr auto pt2_ip_tbl = Ids(0xA1); constexpr auto pt3_ip_tbl = Ids(0xA1, 0xA2, 0xA3, 0xA5, 0xA6, 0xA7); constexpr auto ptB_ip_tbl = Ids(0xA1);
/* os */ constexpr auto pt3_os_tbl = Ids(0xA4);
/* py */ constexpr auto pt2_py_tbl = Ids(0x72); constexpr auto pt3_py_tbl = Ids(0x79, 0x7A, 0x7B, 0x7D, 0x7E, 0x7F); constexpr auto pt7_py_tbl = Ids(0x73); constexpr auto pt9_py_tbl = Ids(0x30); constexpr auto ptB_py_tbl = Ids(0x72);
/* dnmrow */ constexpr auto pt7_dnmrow_tbl = Ids(0x74); constexpr auto ptB_dnmrow_tbl = Ids(0x74);

/* The table a family uses for one program type: `normal`, or `pSeries`
 * when the caller's pSeries flag is set and the family has one. */
struct Pick {
  const ProgramIdTable* normal = nullptr;
  const ProgramIdTable* pSeries = nullptr;
};

/* How an AWC image is matched to a family. */
enum class AwcRule : uint8_t {
  kRejected,               // no AWC fits
  kDevice,                 // the image's device must be `device`
  kKind,                   // any device, the kind byte must be `kind`
  kDeviceWithPSeriesKind,  // `device`, and with the pSeries flag also `kind`
};
struct AwcMatch {
  AwcRule rule;
  uint16_t device;
  uint8_t kind;
};
constexpr AwcMatch kAwcRejected{AwcRule::kRejected, 0, 0};
constexpr AwcMatch AwcDevice(uint16_t device) { return {AwcRule::kDevice, device, 0}; }
constexpr AwcMatch AwcKind(uint8_t kind) { return {AwcRule::kKind, 0, kind}; }
constexpr AwcMatch AwcDeviceWithPSeriesKind(uint16_t device, uint8_t kind) {
  return {AwcRule::kDeviceWithPSeriesKind, device, kind};
}

struct FamilyRow {
  uint32_t family;
  Pick t2, t3, t6, t7, t11;
  AwcMatch awc;
};

/* One row per family code: the tables of types 2, 3, 6, 7 and 11 and the
 * AWC rule. */
constexpr FamilyRow kFamilies[] = {
    {0x1AE5, {&pt2_qa_tbl}, {&pt3_qa_tbl}, {&pt6_qa_tbl}, {&pt7_qa_tbl}, {}, kAwcRejected},
    {0x338F, {&pt2_hv_tbl}, {&pt3_hv_tbl}, {}, {&pt7_dnmrow_tbl}, {&ptB_dnmrow_tbl}, AwcDevice(0xF100)},
    {0xE100, {&pt2_yem_tbl}, {&pt3_yem_tbl}, {}, {}, {&ptB_yem_tbl}, AwcDevice(0xE100)},
    {0xE10A, {&pt2_yem_tbl}, {&pt3_yem_tbl}, {}, {}, {&ptB_yem_tbl}, AwcDevice(0xE100)},
    {0xE10C, {&pt2_yem_tbl}, {&pt3_yem_tbl}, {}, {}, {&ptB_yem_tbl}, AwcDevice(0xE100)},
    {0xE131, {&pt2_ip_tbl}, {&pt3_ip_tbl}, {}, {}, {&ptB_ip_tbl}, AwcDevice(0xE100)},
    {0xF011, {&pt2_hv_smb_tbl}, {&pt3_hv_smb_tbl}, {}, {&pt7_hv_smb_tbl}, {&ptB_hv_smb_tbl}, AwcDevice(0xF011)},
    {0xF015, {&pt2_hv_mr_tbl}, {&pt3_hv_mr_tbl}, {}, {&pt7_hv_mr_tbl}, {&ptB_hv_mr_tbl}, AwcDevice(0xF015)},
    {0xF085, {&pt2_vu_tbl}, {&pt3_vu_tbl}, {&pt6_vu_tbl}, {&pt7_vu_tbl}, {}, kAwcRejected},
    {0xF095, {&pt2_bo_tbl}, {&pt3_bo_tbl}, {&pt6_bo_tbl}, {&pt7_bo_tbl}, {}, kAwcRejected},
    {0xF098, {&pt2_ki_tbl}, {&pt3_ki_tbl}, {&pt6_ki_tbl}, {&pt7_ki_tbl}, {}, AwcDevice(0xF098)},
    {0xF0A1, {&pt2_pi_tbl}, {&pt3_pi_tbl}, {&pt6_pi_tbl}, {&pt7_pi_tbl}, {&ptB_pi_tbl}, AwcDevice(0xF0A1)},
    {0xF0A5, {&pt2_ro_tbl}, {&pt3_ro_tbl}, {&pt6_ro_tbl}, {&pt7_ro_tbl}, {&ptB_ro_tbl}, AwcDevice(0xF0A5)},
    {0xF0D1, {&pt2_fe_tbl}, {&pt3_fe_tbl}, {&pt6_fe_tbl}, {&pt7_fe_tbl}, {&ptB_fe_tbl}, AwcDevice(0xF0D1)},
    {0xF0D5, {&pt2_ja_tbl}, {&pt3_ja_tbl}, {&pt6_ja_tbl}, {&pt7_ja_tbl}, {&ptB_ja_tbl}, AwcDevice(0xF0D5)},
    {0xF0E1, {&pt2_ec_tbl}, {&pt3_ec_tbl}, {&pt6_ec_tbl}, {&pt7_ec_tbl}, {&ptB_ec_tbl}, AwcDevice(0xF0E1)},
    {0xF0E5, {&pt2_ob_tbl}, {&pt3_ob_tbl}, {&pt6_ob_tbl}, {&pt7_ob_tbl}, {&ptB_ob_tbl}, AwcDevice(0xF0E5)},
    {0xF0F5, {&pt2_ca_tbl}, {&pt3_ca_tbl}, {&pt6_ca_tbl}, {&pt7_ca_tbl}, {&ptB_ca_tbl}, AwcDevice(0xF0F5)},
    {0xF0F6, {&pt2_ca_tbl}, {&pt3_ca_tbl}, {&pt6_ca_tbl}, {&pt7_ca_tbl}, {&ptB_ca_tbl}, AwcDevice(0xF0F5)},
    {0xF0F7, {&pt2_ca_tbl}, {&pt3_ca_tbl}, {&pt6_ca_tbl}, {&pt7_ca_tbl}, {&ptB_ca_tbl}, AwcDevice(0xF0F5)},
    {0xF100, {&pt2_hv_tbl}, {&pt3_hv_tbl}, {}, {&pt7_hv_tbl}, {&ptB_hv_tbl, &ptB_hvk_tbl}, AwcDevice(0xF100)},
    {0xF10A, {&pt2_hv_tbl}, {&pt3_hv_tbl}, {}, {&pt7_hv_tbl}, {&ptB_hv_tbl, &ptB_hvk_tbl}, AwcDevice(0xF100)},
    {0xF104, {&pt2_hv_tbl}, {&pt3_hv_tbl}, {}, {&pt7_hv_tbl}, {&ptB_hv_tbl}, AwcDevice(0xF100)},
    {0xF111, {&pt2_hv_tbl}, {&pt3_hv_tbl}, {}, {&pt7_hv_tbl}, {&ptB_hv_tbl}, AwcDevice(0xF100)},
    {0xF112, {&pt2_hv_tbl}, {&pt3_hv_tbl}, {}, {&pt7_hv_tbl}, {&ptB_hv_tbl}, AwcDevice(0xF100)},
    {0xF10B, {&pt2_hv_tbl}, {&pt3_hv_tbl}, {}, {&pt7_hv_ip_tbl}, {&ptB_hv_ip_tbl}, AwcDevice(0xF100)},
    {0xF180, {&pt2_py_tbl}, {&pt3_py_tbl}, {}, {&pt7_py_tbl}, {&ptB_py_tbl}, AwcDevice(0xF180)},
    {0xF295, {&pt2_bo_tbl}, {&pt3_bo_tbl}, {&pt6_bo_tbl}, {&pt7_bo_tbl}, {}, kAwcRejected},
    {0xF700, {&pt2_mo_tbl}, {&pt3_mo_tbl}, {&pt6_mo_tbl}, {&pt7_mo_tbl}, {}, kAwcRejected},
    {0xF800, {&pt2_ri_tbl}, {&pt3_ri_tbl}, {&pt6_ri_tbl}, {&pt7_ri_tbl1}, {}, kAwcRejected},
    {0xF802, {&pt2_ri_tbl}, {&pt3_ri_tbl}, {&pt6_ri_tbl}, {&pt7_ri_tbl2}, {}, kAwcRejected},
    {0xF900, {&pt2_ne_tbl}, {&pt3_ne_tbl}, {&pt6_ne_tbl}, {&pt7_ne_tbl}, {}, kAwcRejected},
    {0xF902, {&pt2_ne_tbl}, {&pt3_ne_tbl}, {&pt6_ne_tbl}, {&pt7_ne_tbl}, {}, kAwcRejected},
    {0xF980, {&new_pt2_ta_tbl}, {&pt3_ta_tbl}, {&new_pt6_ta_tbl}, {&new_pt7_ta_tbl}, {}, AwcDevice(0xF980)},
    {0xF98D, {&pt2_KV_tbl}, {&pt3_ta_tbl}, {&pt6_KV_tbl}, {&pt7_KV_tbl}, {}, AwcDevice(0xF980)},
    {0xFA00, {&pt2_gu_tbl}, {&pt3_gu_tbl}, {&pt6_gu_tbl}, {&pt7_gu_tbl}, {&ptB_gu_tbl}, AwcDevice(0xFA00)},
    {0xFA0D, {&pt2_gu_tbl}, {&pt3_gu_tbl}, {&pt6_gu_tbl}, {&pt7_gu_tbl}, {&ptB_gu_tbl}, AwcDevice(0xFA00)},
    {0xFB00, {}, {}, {}, {}, {}, AwcDevice(0xFB00)},
    {0xFC00, {&pt2_gu_tbl}, {&pt3_gu_sun_tbl}, {&pt6_gu_tbl}, {&pt7_gu_tbl}, {&ptB_gu_tbl}, AwcDevice(0xFA00)},
    {0xFC10, {&pt2_gl_sun_tbl}, {&pt3_gl_sun_tbl}, {&pt6_gl_sun_tbl}, {&pt7_gl_sun_tbl}, {&ptB_gl_sun_tbl}, AwcKind(0xC0)},
    {0xFC1D, {&pt2_gl_sun2_tbl}, {&pt3_gl_sun2_tbl}, {&pt6_gl_sun2_tbl}, {&pt7_gl_sun2_tbl}, {&ptB_gl_sun2_tbl}, AwcKind(0xC0)},
    {0xFC20, {&pt2_ax_tbl}, {&pt3_ax_tbl}, {&pt6_ax_tbl}, {&pt7_ax_tbl}, {&ptB_ax_tbl}, AwcKind(0xE0)},
    {0xFC2D, {&pt2_ax2_tbl}, {&pt3_ax2_tbl}, {&pt6_ax2_tbl}, {&pt7_ax2_tbl}, {&ptB_ax2_tbl}, AwcKind(0xE0)},
    {0xFC40, {&pt2_hv_tbl}, {&pt3_hv_sun_tbl}, {}, {&pt7_hv_tbl}, {&ptB_hv_tbl}, AwcDevice(0xF100)},
    {0xFC50, {&pt2_yem_tbl}, {&pt3_os_tbl}, {}, {}, {&ptB_yem_tbl}, AwcDevice(0xE100)},
    {0xFD00, {&pt2_gl_tbl, &pt2_glk_tbl}, {&pt3_gl_tbl}, {&pt6_gl_tbl}, {&pt7_gl_tbl, &pt7_glk_tbl}, {&ptB_gl_tbl, &ptB_glk_tbl}, AwcDeviceWithPSeriesKind(0xFD00, 0xC0)},
    {0xFD0D, {&pt2_gl2_tbl, &pt2_gll_tbl}, {&pt3_gl_tbl}, {&pt6_gl2_tbl}, {&pt7_gl2_tbl, &pt7_gll_tbl}, {&ptB_gl2_tbl, &ptB_gll_tbl}, AwcDeviceWithPSeriesKind(0xFD00, 0xC0)},
    {0xFD11, {&pt2_gl_ent_tbl}, {&pt3_gl_ent_tbl}, {&pt6_gl_ent_tbl}, {&pt7_gl_ent_tbl}, {&ptB_gl_ent_tbl}, AwcKind(0xC0)},
    {0xFD12, {&pt2_gl2_ent_tbl}, {&pt3_gl2_ent_tbl}, {&pt6_gl2_ent_tbl}, {&pt7_gl2_ent_tbl}, {&ptB_gl2_ent_tbl}, AwcKind(0xC0)},
    {0xFDA5, {&pt2_ro_tbl}, {&pt3_ro_tbl}, {&pt6_ro_tbl}, {&pt7_ro_tbl}, {&ptB_ro_tbl}, AwcDevice(0xF0A5)},
    {0xFE00, {&pt2_au_tbl, &pt2_auk_tbl}, {&pt3_au_tbl}, {&pt6_au_tbl}, {&pt7_au_tbl, &pt7_auk_tbl}, {&ptB_au_tbl, &ptB_auk_tbl}, AwcDeviceWithPSeriesKind(0xFE00, 0xE0)},
    {0xFE04, {&pt2_ul_tbl}, {&pt3_ul_tbl}, {&pt6_ul_tbl}, {&pt7_ul_tbl}, {&ptB_ul_tbl}, AwcKind(0xE0)},
    {0xFE05, {&pt2_br_tbl}, {&pt3_br_tbl}, {}, {&pt7_br_tbl}, {&ptB_br_tbl}, AwcDevice(0xFE05)},
    {0xFE0D, {&pt2_au2_tbl, &pt2_aul_tbl}, {&pt3_au2_tbl}, {&pt6_au2_tbl}, {&pt7_au2_tbl, &pt7_aul_tbl}, {&ptB_au2_tbl, &ptB_aul_tbl}, AwcDeviceWithPSeriesKind(0xFE00, 0xE0)},
    {0xFE11, {&pt2_au_ent_tbl}, {&pt3_au_ent_tbl}, {&pt6_au_ent_tbl}, {&pt7_au_ent_tbl}, {&ptB_au_ent_tbl}, AwcKind(0xE0)},
    {0xFE12, {&pt2_au2_ent_tbl}, {&pt3_au2_ent_tbl}, {&pt6_au2_ent_tbl}, {&pt7_au2_ent_tbl}, {&ptB_au2_ent_tbl}, AwcKind(0xE0)},
    {0xFED5, {&pt2_br_tbl}, {&pt3_br_tbl}, {}, {&pt7_br2_tbl}, {&ptB_br2_tbl}, AwcDevice(0xFE05)},
};

constexpr uint32_t kFamilyVersionRule = 0xF800;
constexpr uint32_t kFamilyFwc = 0xF180;
/* Families whose DWC images pass without an SLI-2 table. */
constexpr uint32_t kDwcWithoutTable[] = {0xE100, 0xE10A, 0xE10C, 0xE131, 0xFC50};

const FamilyRow* FindFamily(uint32_t family) {
  for (const FamilyRow& row : kFamilies)
    if (row.family == family) return &row;
  return nullptr;
}

const ProgramIdTable* Choose(const Pick& pick, uint8_t pSeries) {
  return pSeries != 0 && pick.pSeries != nullptr ? pick.pSeries : pick.normal;
}

using Column = Pick FamilyRow::*;

uint32_t CheckPrg(uint32_t family, const fc::ProgramId* id, uint8_t pSeries, Column column, bool versionRule) {
  if (id == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (versionRule && ProgramVersionRefused(family, id->word[0])) return RM_STATUS_ERROR_FW_VERSION;
  const FamilyRow* row = FindFamily(family);
  const ProgramIdTable* table = row == nullptr ? nullptr : Choose(row->*column, pSeries);
  if (table == nullptr) return RM_STATUS_OK;
  return checkId(ProgramIdByte(id->word[0]), table) == 0 ? uint32_t{RM_STATUS_OK} : RM_STATUS_ERROR_FW_INCOMPATIBLE;
}

/* The table of an absolute check, or null when the family has no rule. */
const ProgramIdTable* AbsoluteTable(uint32_t family, uint8_t pSeries, Column column) {
  const FamilyRow* row = FindFamily(family);
  if (row == nullptr || row->awc.rule == AwcRule::kRejected) return nullptr;
  return Choose(row->*column, pSeries);
}

uint32_t Verdict(uint8_t id, const ProgramIdTable* table) {
  return checkId(id, table) == 0 ? uint32_t{RM_STATUS_OK} : RM_STATUS_ERROR_FW_INCOMPATIBLE;
}

}  // namespace

uint32_t checkId(uint8_t id, const ProgramIdTable* table) {
  if (table == nullptr) return 1;
  for (uint8_t i = 0; i < table->count && i < sizeof table->id; ++i)
    if (table->id[i] == id) return 0;
  return 1;
}

uint32_t CheckFuncFwPrg(uint32_t family, const fc::ProgramId* id, uint8_t pSeries) {
  return CheckPrg(family, id, pSeries, &FamilyRow::t2, true);
}
uint32_t CheckBootBiosPrg(uint32_t family, const fc::ProgramId* id, uint8_t) {
  return CheckPrg(family, id, 0, &FamilyRow::t3, false);
}
uint32_t CheckSli1Prg(uint32_t family, const fc::ProgramId* id, uint8_t pSeries) {
  return CheckPrg(family, id, pSeries, &FamilyRow::t6, true);
}
uint32_t CheckSli2Prg(uint32_t family, const fc::ProgramId* id, uint8_t pSeries) {
  return CheckPrg(family, id, pSeries, &FamilyRow::t7, true);
}
uint32_t CheckSli3Prg(uint32_t family, const fc::ProgramId* id, uint8_t pSeries) {
  return CheckPrg(family, id, pSeries, &FamilyRow::t11, false);
}

uint32_t CheckDWCImageType(uint32_t family, uint8_t id, uint8_t pSeries) {
  if (const ProgramIdTable* table = AbsoluteTable(family, pSeries, &FamilyRow::t7)) return Verdict(id, table);
  for (uint32_t passing : kDwcWithoutTable)
    if (family == passing) return RM_STATUS_OK;
  LOG_FIRMWARE_DIAG("[CheckDWCImageType] fileType=FILE_TYPE_DWC (Initial SLI2. default case)");
  return RM_STATUS_ERROR_FW_INCOMPATIBLE;
}

uint32_t CheckBWCImageType(uint32_t family, uint8_t id) {
  if (const ProgramIdTable* table = AbsoluteTable(family, 0, &FamilyRow::t3)) return Verdict(id, table);
  LOG_FIRMWARE_DIAG("[CheckBWCImageType] fileType=FILE_TYPE_BWC (default case)");
  return RM_STATUS_ERROR_FW_INCOMPATIBLE;
}

uint32_t CheckFWCImageType(uint32_t family, uint8_t id) {
  if (family == kFamilyFwc) return Verdict(id, &pt9_py_tbl);
  LOG_FIRMWARE_DIAG("[CheckFWCImageType] fileType=FILE_TYPE_FWC (default case)");
  return RM_STATUS_ERROR_FW_INCOMPATIBLE;
}

uint32_t CheckAWCImageType(uint32_t family, uint32_t imageDevice, uint8_t imageKind, uint8_t pSeries) {
  const FamilyRow* row = FindFamily(family);
  if (row == nullptr) return RM_STATUS_ERROR_FW_INCOMPATIBLE;
  const AwcMatch& awc = row->awc;
  switch (awc.rule) {
    case AwcRule::kDevice:
      return imageDevice == awc.device ? uint32_t{RM_STATUS_OK} : RM_STATUS_ERROR_FW_INCOMPATIBLE;
    case AwcRule::kKind:
      if (imageKind == awc.kind) return RM_STATUS_OK;
      LOG_FIRMWARE_DIAG("[CheckAWCImageType] family 0x%x takes AWC images of kind 0x%x only (image kind 0x%x)\n",
                        family, awc.kind, imageKind);
      return RM_STATUS_ERROR_FW_INCOMPATIBLE;
    case AwcRule::kDeviceWithPSeriesKind:
      if (imageDevice != awc.device) return RM_STATUS_ERROR_FW_INCOMPATIBLE;
      if (pSeries == 0 || imageKind == awc.kind) return RM_STATUS_OK;
      LOG_FIRMWARE_DIAG("[CheckAWCImageType] pSeries family 0x%x takes AWC images of kind 0x%x only (image kind 0x%x)\n",
                        family, awc.kind, imageKind);
      return RM_STATUS_ERROR_FW_INCOMPATIBLE;
    case AwcRule::kRejected:
      break;
  }
  return RM_STATUS_ERROR_FW_INCOMPATIBLE;
}

namespace firmware {
namespace {

/* A table with its name. */
#define NAMED(table) {#table, &table}
constexpr NamedProgramIdTable kNamedTables[] = {
    NAMED(pt2_qa_tbl), NAMED(pt3_qa_tbl), NAMED(pt6_qa_tbl), NAMED(pt7_qa_tbl), NAMED(pt2_mo_tbl), NAMED(pt3_mo_tbl),
    NAMED(pt6_mo_tbl), NAMED(pt7_mo_tbl), NAMED(pt2_ri_tbl), NAMED(pt3_ri_tbl), NAMED(pt6_ri_tbl), NAMED(pt7_ri_tbl1),
    NAMED(pt7_ri_tbl2), NAMED(pt2_vu_tbl), NAMED(pt3_vu_tbl), NAMED(pt6_vu_tbl), NAMED(pt7_vu_tbl), NAMED(pt2_ne_tbl),
    NAMED(pt3_ne_tbl), NAMED(pt6_ne_tbl), NAMED(pt7_ne_tbl), NAMED(pt2_bo_tbl), NAMED(pt3_bo_tbl), NAMED(pt6_bo_tbl),
    NAMED(pt7_bo_tbl), NAMED(new_pt2_ta_tbl), NAMED(pt3_ta_tbl), NAMED(new_pt6_ta_tbl), NAMED(new_pt7_ta_tbl),
    NAMED(new_ptB_ta_tbl), NAMED(pt2_KV_tbl), NAMED(pt6_KV_tbl), NAMED(pt7_KV_tbl), NAMED(ptB_KV_tbl),
    NAMED(pt2_ki_tbl), NAMED(pt3_ki_tbl), NAMED(pt6_ki_tbl), NAMED(pt7_ki_tbl), NAMED(ptB_ki_tbl), NAMED(pt2_gu_tbl),
    NAMED(pt3_gu_tbl), NAMED(pt6_gu_tbl), NAMED(pt7_gu_tbl), NAMED(ptB_gu_tbl), NAMED(pt3_gu_sun_tbl),
    NAMED(pt2_ro_tbl), NAMED(pt3_ro_tbl), NAMED(pt6_ro_tbl), NAMED(pt7_ro_tbl), NAMED(ptB_ro_tbl), NAMED(pt2_pi_tbl),
    NAMED(pt3_pi_tbl), NAMED(pt6_pi_tbl), NAMED(pt7_pi_tbl), NAMED(ptB_pi_tbl), NAMED(pt2_gl_tbl), NAMED(pt3_gl_tbl),
    NAMED(pt6_gl_tbl), NAMED(pt7_gl_tbl), NAMED(ptB_gl_tbl), NAMED(pt2_gl2_tbl), NAMED(pt3_gl2_tbl),
    NAMED(pt6_gl2_tbl), NAMED(pt7_gl2_tbl), NAMED(ptB_gl2_tbl), NAMED(pt2_glk_tbl), NAMED(pt7_glk_tbl),
    NAMED(ptB_glk_tbl), NAMED(pt2_gll_tbl), NAMED(pt7_gll_tbl), NAMED(ptB_gll_tbl), NAMED(pt2_gl_sun_tbl),
    NAMED(pt3_gl_sun_tbl), NAMED(pt6_gl_sun_tbl), NAMED(pt7_gl_sun_tbl), NAMED(ptB_gl_sun_tbl),
    NAMED(pt2_gl_sun2_tbl), NAMED(pt3_gl_sun2_tbl), NAMED(pt6_gl_sun2_tbl), NAMED(pt7_gl_sun2_tbl),
    NAMED(ptB_gl_sun2_tbl), NAMED(pt2_gl_ent_tbl), NAMED(pt3_gl_ent_tbl), NAMED(pt6_gl_ent_tbl),
    NAMED(pt7_gl_ent_tbl), NAMED(ptB_gl_ent_tbl), NAMED(pt2_gl2_ent_tbl), NAMED(pt3_gl2_ent_tbl),
    NAMED(pt6_gl2_ent_tbl), NAMED(pt7_gl2_ent_tbl), NAMED(ptB_gl2_ent_tbl), NAMED(pt2_ja_tbl), NAMED(pt3_ja_tbl),
    NAMED(pt6_ja_tbl), NAMED(pt7_ja_tbl), NAMED(ptB_ja_tbl), NAMED(pt2_fe_tbl), NAMED(pt3_fe_tbl), NAMED(pt6_fe_tbl),
    NAMED(pt7_fe_tbl), NAMED(ptB_fe_tbl), NAMED(pt2_au_tbl), NAMED(pt3_au_tbl), NAMED(pt6_au_tbl), NAMED(pt7_au_tbl),
    NAMED(ptB_au_tbl), NAMED(pt2_au2_tbl), NAMED(pt3_au2_tbl), NAMED(pt6_au2_tbl), NAMED(pt7_au2_tbl),
    NAMED(ptB_au2_tbl), NAMED(pt2_auk_tbl), NAMED(pt7_auk_tbl), NAMED(ptB_auk_tbl), NAMED(pt2_aul_tbl),
    NAMED(pt7_aul_tbl), NAMED(ptB_aul_tbl), NAMED(pt2_au_ent_tbl), NAMED(pt3_au_ent_tbl), NAMED(pt6_au_ent_tbl),
    NAMED(pt7_au_ent_tbl), NAMED(ptB_au_ent_tbl), NAMED(pt2_au2_ent_tbl), NAMED(pt3_au2_ent_tbl),
    NAMED(pt6_au2_ent_tbl), NAMED(pt7_au2_ent_tbl), NAMED(ptB_au2_ent_tbl), NAMED(pt2_ax_tbl), NAMED(pt3_ax_tbl),
    NAMED(pt6_ax_tbl), NAMED(pt7_ax_tbl), NAMED(ptB_ax_tbl), NAMED(pt2_ax2_tbl), NAMED(pt3_ax2_tbl),
    NAMED(pt6_ax2_tbl), NAMED(pt7_ax2_tbl), NAMED(ptB_ax2_tbl), NAMED(pt2_ul_tbl), NAMED(pt3_ul_tbl),
    NAMED(pt6_ul_tbl), NAMED(pt7_ul_tbl), NAMED(ptB_ul_tbl), NAMED(pt2_ob_tbl), NAMED(pt3_ob_tbl), NAMED(pt6_ob_tbl),
    NAMED(pt7_ob_tbl), NAMED(ptB_ob_tbl), NAMED(pt2_ec_tbl), NAMED(pt3_ec_tbl), NAMED(pt6_ec_tbl), NAMED(pt7_ec_tbl),
    NAMED(ptB_ec_tbl), NAMED(pt2_ca_tbl), NAMED(pt3_ca_tbl), NAMED(pt6_ca_tbl), NAMED(pt7_ca_tbl), NAMED(ptB_ca_tbl),
    NAMED(pt2_hv_tbl), NAMED(pt3_hv_tbl), NAMED(pt7_hv_tbl), NAMED(ptB_hv_tbl), NAMED(ptB_hvk_tbl),
    NAMED(pt2_hv_mr_tbl), NAMED(pt3_hv_mr_tbl), NAMED(pt7_hv_mr_tbl), NAMED(ptB_hv_mr_tbl), NAMED(pt2_hv_smb_tbl),
    NAMED(pt3_hv_smb_tbl), NAMED(pt7_hv_smb_tbl), NAMED(ptB_hv_smb_tbl), NAMED(pt3_hv_sun_tbl), NAMED(pt7_hv_ip_tbl),
    NAMED(ptB_hv_ip_tbl), NAMED(pt2_br_tbl), NAMED(pt3_br_tbl), NAMED(pt7_br_tbl), NAMED(ptB_br_tbl),
    NAMED(pt7_br2_tbl), NAMED(ptB_br2_tbl), NAMED(pt2_yem_tbl), NAMED(pt3_yem_tbl), NAMED(ptB_yem_tbl),
    NAMED(pt2_ip_tbl), NAMED(pt3_ip_tbl), NAMED(ptB_ip_tbl), NAMED(pt3_os_tbl), NAMED(pt2_py_tbl), NAMED(pt3_py_tbl),
    NAMED(pt7_py_tbl), NAMED(pt9_py_tbl), NAMED(ptB_py_tbl), NAMED(pt7_dnmrow_tbl), NAMED(ptB_dnmrow_tbl),
};

}  // namespace

#undef NAMED

std::span<const NamedProgramIdTable> ProgramIdTables() { return kNamedTables; }

}  // namespace firmware

bool ProgramVersionRefused(uint32_t family, uint32_t word0) {
  const uint8_t version = ProgramVersionByte(word0);
  return family == kFamilyVersionRule && (version >> 4) > 2 && (version & 0xF) > 7;
}
