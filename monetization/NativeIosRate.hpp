#pragma once

namespace NativeReview::Core {

// The iOS prompt is not part of this product.
class NativeIosRate {
  public:
    static void RequestReview() {}
};

}  // namespace NativeReview::Core
