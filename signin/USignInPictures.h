#pragma once

// The pictures of the sign-in windows, drawn here at 1x, 2x and 3x so they stay sharp at every
// scale: the password box's eye (open and struck through), the mark of a verified number, the
// sign of an error, and the welcome picture of the first start. One collection for the
// program's life; controls only point at it. GUI thread only.

class TFendixImageCollection;

namespace SignInPictures {

enum TIndex : int {
    piEye,      // 20 x 20: the password is shown
    piEyeOff,   // 20 x 20: the password is masked
    piVerified, // 20 x 20: a green circle with a tick
    piError,    // 20 x 20: a red circle with "!"
    piWelcome,  // 160 x 112: a shop front with a delivery box
    piCount
};

// The design size of a picture, in pixels at scale 1.
[[nodiscard]] int DesignWidth(TIndex AIndex);
[[nodiscard]] int DesignHeight(TIndex AIndex);

} // namespace SignInPictures

[[nodiscard]] TFendixImageCollection &SignInImages();
