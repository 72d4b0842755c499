/*
 * Turns a start's opening drive into a trip point bound and the operator's text about it.
 * TripPointBoundOf computes the figure and wording once; TripPointHeldText only prefixes that
 * wording, so both must be given the same trip kind.
 */
#include "board/trip_point_bound.h"

#include <cmath>

#include "board/drive_headroom.h"
#include "common/number_format.h"

namespace qor8 {

const char* TripName(TripKind trip) { return trip == TripKind::kOpenLoop ? "Open-Loop" : "Low-Gain"; }

namespace {

// What the test's climb does to a trip point above the compression it runs at.
std::string ClimbText(TripKind trip, const FirstDrive& first) {
  // The 0.25 G below is typed text that must be kept equal to kLowGainResponse by hand.
  const std::string above = "a trip point above " + std::string(first.runsAt);
  return trip == TripKind::kOpenLoop
             ? above + " trips during the climb to the test level."
             : above + " is passed during the climb to the test level, and trips there while the response is under 0.25 G.";
}

}  // namespace

TripPointBound TripPointBoundOf(TripKind trip, const FirstDrive& first) {
  const double highestDb = HighestTripPointDb(first.drive, first.fullScale);
  const std::string figure = GeneralText(static_cast<float>(highestDb));
  // Compared with the checks' ceiling to choose the wording; when shown, it is rounded to
  // hundredths, so 83.4567 reads 83.46.
  const double standsDb = DbBelowFullScale(first.drive, first.fullScale);
  const std::string is =
      standsDb > kMostCompressionDb
          ? figure + " Db. is the most compression the checks count; " + first.what + " stands " +
                GeneralText(static_cast<float>(std::round(standsDb * 100.0) / 100.0)) + " Db. below full drive"
          : figure + " Db. is the compression of " + first.what;
  return {highestDb, figure,
          is + ": a trip point greater than " + figure + " Db. trips on " + first.every + ". " + figure +
              " Db. is no safe setting: " + ClimbText(trip, first)};
}

// The meaning opens with the figure as its own sentence: "held at 40 Db. 40 Db. is the compression
// of ...".
std::string TripPointHeldText(TripKind trip, const std::string& was, const TripPointBound& bound) {
  return "The " + std::string(TripName(trip)) + " trip point of " + was + " Db. is held at " + bound.figure +
         " Db. " + bound.meaning;
}

}  // namespace qor8
