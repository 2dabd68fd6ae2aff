// Results of the rendering layer: 0 is success, every failure is negative.
#pragma once

struct DeviceResult {
  enum : int {
    Ok = 0,
    DeviceLost = -1,      // unusable now; ask again later
    DeviceNotReset = -2,  // lost, and Reset may bring it back
    DriverInternalError = -3,
    InvalidCall = -4,  // bad arguments or wrong moment
    OutOfVideoMemory = -5,
    OutOfMemory = -6,
    InvalidData = -7,  // a file that is missing or does not decode
  };
};

inline bool Failed(int result) { return result < 0; }
