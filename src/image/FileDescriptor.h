#pragma once

#include <unistd.h>

#include <utility>

// A POSIX file descriptor, closed when its owner goes; -1 is none.
class TFileDescriptor {
 public:
  explicit TFileDescriptor(int ADescriptor = -1) noexcept : FDescriptor(ADescriptor) {}
  ~TFileDescriptor() { Reset(); }
  TFileDescriptor(TFileDescriptor&& AOther) noexcept : FDescriptor(std::exchange(AOther.FDescriptor, -1)) {}
  TFileDescriptor& operator=(TFileDescriptor&& AOther) noexcept {
    Reset(std::exchange(AOther.FDescriptor, -1));
    return *this;
  }

  int Get() const { return FDescriptor; }
  explicit operator bool() const { return FDescriptor >= 0; }
  // Gives up ownership: the caller closes it.
  int Release() noexcept { return std::exchange(FDescriptor, -1); }
  void Reset(int ADescriptor = -1) noexcept {
    if (FDescriptor >= 0) ::close(FDescriptor);
    FDescriptor = ADescriptor;
  }

 private:
  int FDescriptor;
};
