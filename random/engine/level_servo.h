#pragma once
// The drive-level servo and the levels derived from the measurement.

#include <cstdint>

#include "board/drive_headroom.h"
#include "board/trip_point_bound.h"
#include "random/engine/random_context.h"

namespace qor8 {

// Full drive of `DriveLevel` on the PCI card: the board sends four times the level, and four
// times this is the card's full-drive word. While a test runs on that card the level stays
// within the attenuator's range, kLeastDriveLevel to this.
inline constexpr std::int16_t kFullDriveLevel = static_cast<std::int16_t>(kFullDriveWord / 4);
inline constexpr std::int16_t kLeastDriveLevel = 2;
// The greatest open-loop trip point a settings file may hold: just under the compression of the
// least level (CompressionDb(kLeastDriveLevel, kFullDriveLevel), 53.9925 dB); a greater one trips
// on every level. The trip point in force is held lower still, to what the profile's opening
// loops pass (HoldOpenLoopTripPoint).
inline constexpr float kHighestOpenLoopTripDb = 53.99f;

// The control RMS the servo demands at the level in force: the test level factor times the
// target of the pretest or the full level.
inline float DemandedRms(const LevelsAndServo& levels) { return levels.LevelFactor * levels.TargetRms; }

// How near its level the control stands once the servo's climb is done, dB.
inline constexpr double kReachedDb = 1.0;
// The control stands within kReachedDb of the level demanded.
bool ReachedLevel(float control, float demanded);

// The control passes the servo's climb to a level may take at the correction gain in force: its
// largest step (nothing measured, a test level of 1) raises the drive by a factor of 1 + gain, so a
// climb over the attenuator's whole range, kLeastDriveLevel to kFullDriveLevel, takes
// ln(500) / ln(1 + gain) passes at the least; the averages it acts on lag behind the drive, so it is
// given half as many again: 36 at the Slow rate, 20 at Normal, 14 at Fast, whatever the update rate
// and the abort delay.
int ServoClimbPasses(const LevelsAndServo& levels);

// Sets `DriveLevel`: starting value, manual level, or a proportional correction towards the
// demanded control RMS; switches to the full level once the pretest has settled.
void ControlDriveLevel(RandomContext& ctx);

// The largest level a start's first servo pass can set with the profile and settings in force
// (the pretest level, the servo rate, the level factor, Manual and its level), the first drive the
// open-loop check reads: the start level with its whole first correction, nothing measured yet,
// within the attenuator's range. The program's state is left as it was.
std::int16_t FirstStartLevel(RandomContext& ctx);

// The largest level a start's first two servo passes can set with the set-up in force, whatever
// the rig answers: FirstStartLevel, then the servo's step from the answer to it at its largest (as
// when nothing answers). The open-loop check first reads the second pass's level, so no trip
// point may trip on it. The program's state is left as it was.
std::int16_t OpeningStartLevel(RandomContext& ctx);
// OpeningStartLevel against full drive, as the trip-point texts name it.
FirstDrive OpeningStartDrive(RandomContext& ctx);

// The display channel's G rms, the velocity and displacement scaled from the reference,
// and the drive headroom for the gauge (the level's compression below full drive).
void UpdateDerivedLevels(RandomContext& ctx);

}  // namespace qor8
