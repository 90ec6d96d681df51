/* The driver's management callbacks in the order its channel lists them:
 * id, then each parameter's direction and size (I to the driver, O from the
 * driver, IO both ways), the 48-byte command header first. A client's
 * signature must list exactly these to register. */
#include <cstdint>
#include <initializer_list>

#include "fc_driver.h"

namespace sim::fc {
namespace {

using vmkmgmt::CallbackShape;

struct Param {
  std::uint32_t size;
  std::uint8_t dir;
};
constexpr Param I(std::uint32_t size) { return {size, VMK_MGMT_PARAM_IN}; }
constexpr Param O(std::uint32_t size) { return {size, VMK_MGMT_PARAM_OUT}; }
constexpr Param IO(std::uint32_t size) { return {size, VMK_MGMT_PARAM_INOUT}; }

constexpr CallbackShape Shape(std::uint64_t id, std::initializer_list<Param> params) {
  CallbackShape s{id, static_cast<std::uint8_t>(params.size()), {}, {}};
  unsigned i = 0;
  for (const Param& p : params) {
    s.sizes[i] = p.size;
    s.dirs[i] = p.dir;
    ++i;
  }
  return s;
}

constexpr CallbackShape kShapes[] = {
    Shape(95, {IO(48), O(6276)}),
    Shape(96, {IO(48), I(64)}),
    Shape(97, {IO(48), O(72)}),
    Shape(98, {IO(48)}),
    Shape(116, {IO(48), O(4096)}),
    Shape(115, {IO(48), I(4096)}),
    Shape(117, {IO(48), O(4096)}),
    Shape(126, {IO(48), I(4096)}),
    Shape(122, {IO(48), O(81)}),
    Shape(119, {IO(48), O(12)}),
    Shape(120, {IO(48)}),
    Shape(121, {IO(48)}),
    Shape(127, {IO(48), O(616)}),
    Shape(128, {IO(48), O(120)}),
    Shape(132, {IO(48)}),
    Shape(123, {IO(48)}),
    Shape(118, {IO(48), IO(4096), IO(256), IO(2057)}),
    Shape(156, {IO(48), IO(4096)}),
    Shape(157, {IO(48)}),
    Shape(21, {IO(48)}),
    Shape(20, {IO(48)}),
    Shape(129, {IO(48), O(16)}),
    Shape(175, {IO(48)}),
    Shape(174, {IO(48)}),
    Shape(172, {IO(48), O(35932)}),
    Shape(173, {IO(48), I(35932)}),
    Shape(169, {IO(48)}),
    Shape(138, {IO(48), O(168)}),
    Shape(139, {IO(48), O(96)}),
    Shape(140, {IO(48), O(14336)}),
    Shape(124, {IO(48), O(8448)}),
    Shape(125, {IO(48)}),
    Shape(150, {IO(48), O(131076)}),
    Shape(170, {IO(48), I(24), O(12)}),
    Shape(171, {IO(48)}),
    Shape(154, {IO(48), I(28)}),
    Shape(155, {IO(48), I(28)}),
    Shape(133, {IO(48), I(28), O(340)}),
    Shape(137, {IO(48)}),
    Shape(135, {IO(48), O(16)}),
    Shape(134, {IO(48), O(81924)}),
    Shape(315, {IO(48), O(2192)}),
    Shape(316, {IO(48), O(490)}),
    Shape(317, {IO(48), O(120)}),
    Shape(319, {IO(48), O(490), I(28)}),
    Shape(318, {IO(48), O(490)}),
    Shape(320, {IO(48), O(490)}),
    Shape(323, {IO(48), I(44)}),
    Shape(324, {IO(48), O(44)}),
    Shape(326, {IO(48)}),
    Shape(327, {IO(48), O(640)}),
    Shape(322, {IO(48)}),
    Shape(16, {IO(48)}),
    Shape(19, {IO(48), I(14336), O(491528)}),
    Shape(151, {IO(48), O(8448)}),
    Shape(152, {IO(48)}),
    Shape(147, {IO(48)}),
    Shape(146, {IO(48)}),
    Shape(153, {IO(48)}),
    Shape(4111, {IO(48)}),
    Shape(145, {IO(48), IO(200), IO(262144)}),
    Shape(144, {IO(48), IO(172), IO(262144)}),
    Shape(325, {IO(48), I(28), O(64)}),
    Shape(143, {IO(48), I(16), I(1024), O(1024)}),
    Shape(142, {IO(48), I(245760), O(245760)}),
    Shape(148, {IO(48), I(8), I(245760), O(245760)}),
    Shape(149, {IO(48), I(245760)}),
    Shape(167, {IO(48), I(12), O(4096), O(4)}),
    Shape(168, {IO(48), I(4096), O(4)}),
    Shape(136, {IO(48), I(28), O(157700)}),
    Shape(162, {IO(48), O(556)}),
    Shape(321, {IO(48), O(303108)}),
    Shape(130, {IO(48), I(65536), O(65536)}),
    Shape(131, {IO(48)}),
    Shape(4117, {IO(48), I(8), I(8), O(6656)}),
    Shape(4118, {IO(48), I(6656)}),
    Shape(4119, {IO(48)}),
    Shape(176, {IO(48), O(48)}),
};
static_assert(sizeof(kShapes) / sizeof(kShapes[0]) == 78);

}  // namespace

std::span<const vmkmgmt::CallbackShape> CallbackShapes() { return kShapes; }

}  // namespace sim::fc
