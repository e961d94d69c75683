#pragma once
// The GL state that tests and benchmarks drawing in 2D start from, set up
// the same way everywhere so that their pixels and timings compare.

namespace basalt {
namespace test {

// Loads a projection in which one unit is one pixel of a width x height
// window, origin bottom left, z from -1024 to 1024; the model-view matrix
// is left as the identity.
void set2DProjection(float width, float height);

// Makes the shared headless context current, gathers the GPU facts the
// loaders ask for, forgets any cached GL state and sets the 2D projection
// for the whole window.
void prepare2DProjection();

}  // namespace test
}  // namespace basalt
