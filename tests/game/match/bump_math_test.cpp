// The push table of a bump: same direction, head-on, at rest, ramming from behind and the rear-hit
// limit, the boost, and the horizontal direction on a slope.
#include "game/match/bump_math.h"

#include <gtest/gtest.h>

namespace {

using engine::Vec3;
using game::BumpInput;
using game::ComputeBump;

constexpr float kEps = 1e-4f;

void ExpectVec(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, kEps);
    EXPECT_NEAR(a.y, b.y, kEps);
    EXPECT_NEAR(a.z, b.z, kEps);
}

// A at (1,0,0), B at the origin: the push on A points along +x.
BumpInput SideBySide() {
    BumpInput in;
    in.positionA = {1.0f, 0.0f, 0.0f};
    in.positionB = {0.0f, 0.0f, 0.0f};
    return in;
}

struct AngleCase {
    const char* name;
    Vec3 velocityA, velocityB;
    float angleForce;
};

class BumpAngleTable : public ::testing::TestWithParam<AngleCase> {};

TEST_P(BumpAngleTable, AngleFactorFollowsTheAngleBetweenTheLastVelocities) {
    const AngleCase& c = GetParam();
    BumpInput in = SideBySide();
    in.lastVelocityA = c.velocityA;
    in.lastVelocityB = c.velocityB;
    // Facings more than 90 degrees apart: no ramming rules.
    in.facingA = {1.0f, 0.0f, 0.0f};
    in.facingB = {-1.0f, 0.0f, 0.0f};
    const auto r = ComputeBump(in);
    EXPECT_NEAR(r.angleForce, c.angleForce, kEps) << c.name;
    // Equal sizes: push = direction x angleForce x 3.
    ExpectVec(r.force, Vec3(3.0f * c.angleForce, 0.0f, 0.0f));
    EXPECT_FALSE(r.isPredator);
    EXPECT_FALSE(r.assKicked);
}

INSTANTIATE_TEST_SUITE_P(Bump, BumpAngleTable,
                         ::testing::Values(AngleCase{"same direction", {0, 0, 3}, {0, 0, 5}, 30.0f},
                                           AngleCase{"head-on", {0, 0, 3}, {0, 0, -5}, 2.2f},
                                           AngleCase{"A at rest", {0, 0, 0}, {0, 0, 5}, 16.1f},
                                           AngleCase{"both at rest", {0, 0, 0}, {0, 0, 0}, 16.1f},
                                           AngleCase{
                                               "below the rest threshold", {0, 0, 1e-6f}, {0, 0, 5}, 16.1f},
                                           AngleCase{"right angle", {1, 0, 0}, {0, 0, 1}, 16.1f}));

TEST(Bump, SameDirectionPushOfEqualSizesIsNinetyTimesTheDirection) {
    BumpInput in = SideBySide();
    in.lastVelocityA = in.lastVelocityB = {0.0f, 0.0f, 4.0f};
    in.facingA = {1.0f, 0.0f, 0.0f};
    in.facingB = {-1.0f, 0.0f, 0.0f};
    ExpectVec(ComputeBump(in).force, Vec3(90.0f, 0.0f, 0.0f));
}

TEST(Bump, PushGrowsWithTheOthersSizeAndShrinksWithOnesOwn) {
    BumpInput in = SideBySide();
    in.facingA = {1.0f, 0.0f, 0.0f};
    in.facingB = {-1.0f, 0.0f, 0.0f};
    in.sizeA = 4.0f;
    in.sizeB = 6.0f;
    // At rest: 16.1 x 6 x 3 / 4.
    ExpectVec(ComputeBump(in).force, Vec3(16.1f * 6.0f * 3.0f / 4.0f, 0.0f, 0.0f));
}

TEST(Bump, RammingFromBehindQuartersThePushOfTheRammer) {
    // Both face +z; A behind B (A at z=0, B at z=1): A is the predator.
    BumpInput a;
    a.positionA = {0.0f, 0.0f, 0.0f};
    a.positionB = {0.0f, 0.0f, 1.0f};
    a.facingA = a.facingB = {0.0f, 0.0f, 1.0f};
    a.lastVelocityA = a.lastVelocityB = {0.0f, 0.0f, 5.0f};
    a.sizeA = 4.0f;
    a.sizeB = 2.0f;
    const auto ra = ComputeBump(a);
    EXPECT_TRUE(ra.isPredator);
    EXPECT_FALSE(ra.assKicked);
    ExpectVec(ra.force, Vec3(0.0f, 0.0f, -30.0f * 2.0f * 3.0f / 4.0f * 0.25f));

    // B's side: rear hit; its push is direction x A.size x angleForce x 3, whatever B's size.
    BumpInput b;
    b.positionA = a.positionB;
    b.positionB = a.positionA;
    b.facingA = b.facingB = {0.0f, 0.0f, 1.0f};
    b.lastVelocityA = b.lastVelocityB = {0.0f, 0.0f, 5.0f};
    for (float ownSize : {2.0f, 8.0f}) {
        b.sizeA = ownSize;
        b.sizeB = 4.0f;
        const auto rb = ComputeBump(b);
        EXPECT_TRUE(rb.assKicked);
        EXPECT_FALSE(rb.isPredator);
        ExpectVec(rb.force, Vec3(0.0f, 0.0f, 4.0f * 30.0f * 3.0f));
    }
}

TEST(Bump, NoRearHitAtOrAboveTheLimit) {
    // Same facing, A in front, but the last velocities almost opposite (t >= 0.9).
    BumpInput in;
    in.positionA = {0.0f, 0.0f, 1.0f};
    in.positionB = {0.0f, 0.0f, 0.0f};
    in.facingA = in.facingB = {0.0f, 0.0f, 1.0f};
    in.lastVelocityA = {0.0f, 0.0f, 1.0f};
    in.lastVelocityB = {0.0f, 0.0f, -1.0f};
    const auto r = ComputeBump(in);
    EXPECT_FALSE(r.assKicked);
    EXPECT_FALSE(r.isPredator);
    ExpectVec(r.force, Vec3(0.0f, 0.0f, 2.2f * 3.0f));
}

TEST(Bump, BoostedPushIsNineTimesAngleForceTimesTheOthersSize) {
    BumpInput in = SideBySide();
    in.facingA = {1.0f, 0.0f, 0.0f};
    in.facingB = {-1.0f, 0.0f, 0.0f};
    in.sizeA = 5.0f;
    in.sizeB = 3.0f;
    const auto r = ComputeBump(in);
    ExpectVec(game::BoostedForce(r.force, in.sizeA), Vec3(3.0f * 16.1f * 9.0f, 0.0f, 0.0f));
}

TEST(Bump, DirectionDropsTheVerticalPartAfterNormalising) {
    BumpInput in;
    in.positionA = {1.0f, 1.0f, 0.0f};
    in.positionB = {0.0f, 0.0f, 0.0f};
    const auto r = ComputeBump(in);
    ExpectVec(r.direction, Vec3(1.0f / std::sqrt(2.0f), 0.0f, 0.0f));
}

} // namespace
