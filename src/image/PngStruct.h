#pragma once

#include <png.h>

#include <csetjmp>

// The libpng structs of one read or one write, destroyed together.
//
// libpng reports an error by longjmp. Try sets the jump target in the C++
// frame that calls libpng and turns the jump into a false result, so the
// caller throws from its own frame and no exception ever crosses libpng's C
// frames.
//
// A warning means libpng skipped or repaired something, so it fails the step
// as an error does, unless the warning policy judges it harmless.
class TPngStruct {
 public:
  enum class TDirection { Read, Write };

  explicit TPngStruct(TDirection ADirection);  // std::bad_alloc
  ~TPngStruct();
  TPngStruct(const TPngStruct&) = delete;
  TPngStruct& operator=(const TPngStruct&) = delete;

  png_structp Png() const { return FPng; }
  png_infop Info() const { return FInfo; }

  // Runs AStep, which calls libpng. A longjmp skips AStep's frame, so it
  // must hold no object with a destructor. False when libpng reported an
  // error; Error() then says what it was.
  template <class TStep>
  bool Try(TStep&& AStep) {
    if (setjmp(png_jmpbuf(FPng))) return false;
    AStep();
    return true;
  }
  const char* Error() const { return FError; }

  // True when the warning AMessage is harmless. Called inside libpng: it must
  // not throw; it may record what the warning means for its caller.
  using TWarningPolicy = bool (*)(void* AContext, png_structp APng, png_const_charp AMessage) noexcept;
  void SetWarningPolicy(TWarningPolicy APolicy, void* AContext) {
    FWarningPolicy = APolicy;
    FWarningContext = AContext;
  }

 private:
  void Destroy() noexcept;
  [[noreturn]] static void OnError(png_structp APng, png_const_charp AMessage);
  static void OnWarning(png_structp APng, png_const_charp AMessage);

  TDirection FDirection;
  png_structp FPng = nullptr;
  png_infop FInfo = nullptr;
  TWarningPolicy FWarningPolicy = nullptr;
  void* FWarningContext = nullptr;
  char FError[256] = "";  // a plain buffer: filled inside libpng, where nothing may throw
};
