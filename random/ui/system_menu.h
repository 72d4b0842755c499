#pragma once
// The System menu: computer interface, active channels, card addresses, update rate, units,
// numeric separators, manual-mode step, system limits, trip points and calibration factors.

#include "random/engine/random_context.h"

namespace qor8 {

void SystemInterfaceClick(RandomContext& ctx, int code);  // 0 DIO-24, 1 PCI, 2 USB
void SystemActiveChannelsClick(RandomContext& ctx, int channels);  // 4, 8 or 16
void SystemAddressMasterClick(RandomContext& ctx);
void SystemAddressSlaveClick(RandomContext& ctx);
void SystemUpdateClick(RandomContext& ctx);
void SystemUnitsClick(RandomContext& ctx, int units);  // 0 English, 1 Metric, 2 Hybrid
void SystemSepsClick(RandomContext& ctx, bool reversed);
void SystemManualStepsClick(RandomContext& ctx);
void SystemMaxDClick(RandomContext& ctx);
void SystemMaxVClick(RandomContext& ctx);
void SystemMaxAClick(RandomContext& ctx);
void SystemLowGainClick(RandomContext& ctx);
void SystemOpenLoopClick(RandomContext& ctx);
void SystemCalGainClick(RandomContext& ctx, int index);  // mnuSystemCalGain(index)
void SystemCalUpdateClick(RandomContext& ctx);

}  // namespace qor8
