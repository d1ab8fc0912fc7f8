/*
 * Creates and frees libpng's structs, passing the object itself as libpng's error pointer so that
 * the static callbacks can store a message in it before jumping back into Try.
 */
#include "image/PngStruct.h"

#include <cstdio>
#include <new>

TPngStruct::TPngStruct(TDirection ADirection) : FDirection(ADirection) {
  FPng = FDirection == TDirection::Read
             ? png_create_read_struct(PNG_LIBPNG_VER_STRING, this, OnError, OnWarning)
             : png_create_write_struct(PNG_LIBPNG_VER_STRING, this, OnError, OnWarning);
  if (FPng) FInfo = png_create_info_struct(FPng);
  // Also true when FPng is null; a throwing constructor runs no destructor, so Destroy must free a
  // lone FPng here.
  if (!FInfo) {
    Destroy();
    throw std::bad_alloc();
  }
}

TPngStruct::~TPngStruct() { Destroy(); }

void TPngStruct::Destroy() noexcept {
  if (FDirection == TDirection::Read)
    png_destroy_read_struct(&FPng, &FInfo, nullptr);
  else
    png_destroy_write_struct(&FPng, &FInfo);
}

void TPngStruct::OnError(png_structp APng, png_const_charp AMessage) {
  auto* self = static_cast<TPngStruct*>(png_get_error_ptr(APng));
  // Copied before the jump, which may abandon the frame holding AMessage; cut to 255 characters.
  std::snprintf(self->FError, sizeof self->FError, "%s", AMessage);
  png_longjmp(APng, 1);
}

void TPngStruct::OnWarning(png_structp APng, png_const_charp AMessage) {
  auto* self = static_cast<TPngStruct*>(png_get_error_ptr(APng));
  if (self->FWarningPolicy && self->FWarningPolicy(self->FWarningContext, APng, AMessage)) return;
  OnError(APng, AMessage);
}
