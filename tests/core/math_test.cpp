#include <gtest/gtest.h>

#include <cmath>

#include "core/math/matrix.h"
#include "core/math/plane.h"
#include "core/math/quaternion.h"
#include "core/math/transform.h"
#include "core/math/vector.h"

namespace zor {
namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTol = 1e-6f;

Matrix Rows(Vec4 r0, Vec4 r1, Vec4 r2, Vec4 r3) {
  Matrix out;
  const Vec4 rows[4] = {r0, r1, r2, r3};
  for (int i = 0; i < 4; ++i) {
    out.m[i][0] = rows[i].x;
    out.m[i][1] = rows[i].y;
    out.m[i][2] = rows[i].z;
    out.m[i][3] = rows[i].w;
  }
  return out;
}

void ExpectNear(const Matrix& actual, const Matrix& expected, float tol = kTol) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      EXPECT_NEAR(actual.m[i][j], expected.m[i][j], tol) << "element [" << i << "][" << j << "]";
}

void ExpectNear(Vec3 actual, Vec3 expected, float tol = kTol) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

TEST(Math, QuarterTurnsAboutEachAxisAreClockwiseLookingDownTheAxis) {
  struct Case {
    const char* name;
    Matrix rotation;
    Matrix viaAxis;
    Vec3 from, to;
  } cases[] = {
      {"x", MatrixRotationX(kPi / 2), MatrixRotationAxis({3, 0, 0}, kPi / 2), {0, 1, 0}, {0, 0, 1}},
      {"y", MatrixRotationY(kPi / 2), MatrixRotationAxis({0, 1, 0}, kPi / 2), {0, 0, 1}, {1, 0, 0}},
      {"z", MatrixRotationZ(kPi / 2), MatrixRotationAxis({0, 0, 2}, kPi / 2), {1, 0, 0}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectNear(Vec3TransformCoord(c.from, c.rotation), c.to);
    ExpectNear(c.viaAxis, c.rotation);
  }
  // The full matrix of the turn about z: first row (cos, sin), second (-sin, cos).
  ExpectNear(MatrixRotationZ(kPi / 2),
             Rows({0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}));
  // An axis off the coordinate axes: a third of a turn about (1, 1, 1) cycles x -> y -> z.
  ExpectNear(Vec3TransformCoord({1, 0, 0}, MatrixRotationAxis({1, 1, 1}, 2 * kPi / 3)), {0, 1, 0});
}

TEST(Math, ProductAppliesTheLeftMatrixFirst) {
  const Matrix scale = MatrixScaling(2, 3, 4), move = MatrixTranslation(1, 2, 3);
  ExpectNear(Vec3TransformCoord({1, 1, 1}, scale * move), {3, 5, 7});
  ExpectNear(Vec3TransformCoord({1, 1, 1}, move * scale), {4, 9, 16});
  EXPECT_EQ(MatrixMultiply(scale, MatrixIdentity()), scale);
  const Matrix a = Rows({1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16});
  EXPECT_EQ(MatrixTranspose(a),
            Rows({1, 5, 9, 13}, {2, 6, 10, 14}, {3, 7, 11, 15}, {4, 8, 12, 16}));
  const Matrix product = a * MatrixTranspose(a);  // element [i][j] = row i . row j
  EXPECT_EQ(product.m[0][0], 30.0f);
  EXPECT_EQ(product.m[0][1], 70.0f);
  EXPECT_EQ(product.m[1][0], 70.0f);
  EXPECT_EQ(product.m[3][3], 846.0f);
}

TEST(Math, InverseTimesMatrixIsIdentity) {
  const Matrix m = MatrixScaling(2, 0.5f, 4) * MatrixRotationAxis({1, 2, 3}, 0.7f) *
                   MatrixTranslation(10, -20, 5);
  Matrix inverse;
  float det = 0;
  ASSERT_TRUE(MatrixInverse(inverse, m, &det));
  EXPECT_NEAR(det, 4.0f, 1e-5f);  // a rotation keeps volume; the scales multiply to 4
  ExpectNear(m * inverse, MatrixIdentity(), 1e-5f);
  ExpectNear(inverse * m, MatrixIdentity(), 1e-5f);

  // Hand-computed: the inverse of scale-then-move is move back, then scale back.
  ASSERT_TRUE(MatrixInverse(inverse, MatrixScaling(2, 4, 8) * MatrixTranslation(2, 4, 8)));
  EXPECT_EQ(inverse, Rows({0.5f, 0, 0, 0}, {0, 0.25f, 0, 0}, {0, 0, 0.125f, 0}, {-1, -1, -1, 1}));

  // A full matrix with a projective column.
  const Matrix p = Rows({2, 0, 0, 1}, {0, 1, 3, 0}, {1, 0, 1, 0}, {0, 2, 0, 1});
  ASSERT_TRUE(MatrixInverse(inverse, p, &det));
  ExpectNear(p * inverse, MatrixIdentity(), 1e-5f);
}

TEST(Math, SingularMatrixHasNoInverseAndLeavesTheOutput) {
  const Matrix sentinel = MatrixTranslation(7, 8, 9);
  const Matrix singular[] = {
      MatrixScaling(1, 0, 1),
      Matrix{{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
      Rows({1, 2, 3, 4}, {2, 4, 6, 8}, {0, 1, 0, 0}, {0, 0, 0, 1}),  // two rows in proportion
  };
  for (const Matrix& m : singular) {
    Matrix out = sentinel;
    float det = -1;
    EXPECT_FALSE(MatrixInverse(out, m, &det));
    EXPECT_EQ(det, 0.0f);
    EXPECT_EQ(out, sentinel);
    EXPECT_FALSE(MatrixInverse(out, m));
  }
}

TEST(Math, LookAtMovesTheEyeToTheOriginFacingPlusZ) {
  // The camera of the slide renderer: eye one unit in front of the picture plane.
  ExpectNear(MatrixLookAtLH({0, 0, -1}, {0, 0, 0}, {0, 1, 0}), MatrixTranslation(0, 0, 1));
  // Looking along -x from (1, 0, 0): camera right is +z, camera forward is -x.
  const Matrix view = MatrixLookAtLH({1, 0, 0}, {0, 0, 0}, {0, 1, 0});
  ExpectNear(view, Rows({0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 1}));
  ExpectNear(Vec3TransformCoord({1, 0, 0}, view), {0, 0, 0});
}

TEST(Math, OrthographicProjectionsMapTheBoxToClipSpace) {
  // The picture projection: pixels with y down, depth -5000..5000.
  const Matrix lh = MatrixOrthoOffCenterLH(0, 800, 600, 0, -5000, 5000);
  ExpectNear(lh, Rows({0.0025f, 0, 0, 0}, {0, -1.0f / 300, 0, 0}, {0, 0, 0.0001f, 0},
                      {-1, 1, 0.5f, 1}));
  ExpectNear(Vec3TransformCoord({0, 0, -5000}, lh), {-1, 1, 0});
  ExpectNear(Vec3TransformCoord({800, 600, 5000}, lh), {1, -1, 1});

  // Right-handed: the near plane lies at z = -zNear, the far plane at z = -zFar.
  const Matrix rh = MatrixOrthoOffCenterRH(-2, 2, -1, 1, 1, 3);
  ExpectNear(rh, Rows({0.5f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -0.5f, 0}, {0, 0, -0.5f, 1}));
  ExpectNear(Vec3TransformCoord({2, 1, -1}, rh), {1, 1, 0});
  ExpectNear(Vec3TransformCoord({-2, -1, -3}, rh), {-1, -1, 1});
}

TEST(Math, PerspectiveDividesByDepth) {
  const Matrix proj = MatrixPerspectiveFovLH(kPi / 2, 2, 1, 3);
  ExpectNear(proj, Rows({0.5f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1.5f, 1}, {0, 0, -1.5f, 0}));
  // Transform-coord divides by w = z: the near plane lands at depth 0, the far at 1.
  ExpectNear(Vec3TransformCoord({2, 1, 1}, proj), {1, 1, 0});
  ExpectNear(Vec3TransformCoord({3, -3, 3}, proj), {0.5f, -1, 1});
  ExpectNear(Vec3TransformCoord({0, 1.5f, 2}, proj), {0, 0.75f, 0.75f});
}

TEST(Math, TransformsOfDirectionsAndFourVectors) {
  const Matrix m = MatrixRotationZ(kPi / 2) * MatrixTranslation(5, 6, 7);
  ExpectNear(Vec3TransformNormal({1, 0, 0}, m), {0, 1, 0});  // no translation
  ExpectNear(Vec3TransformCoord({1, 0, 0}, m), {5, 7, 7});
  const Vec2 p = Vec2TransformCoord({1, 0}, m), n = Vec2TransformNormal({1, 0}, m);
  EXPECT_NEAR(p.x, 5, kTol);
  EXPECT_NEAR(p.y, 7, kTol);
  EXPECT_NEAR(n.x, 0, kTol);
  EXPECT_NEAR(n.y, 1, kTol);
  // The direction of an angle: (1, 0, 0, 0) turned about z gives (cos, sin, 0, 0).
  const Vec4 d = Vec4Transform({1, 0, 0, 0}, MatrixRotationZ(0.5f));
  EXPECT_EQ(d, (Vec4{std::cos(0.5f), std::sin(0.5f), 0, 0}));
  EXPECT_EQ(Vec4Transform({1, 2, 3, 1}, MatrixTranslation(1, 1, 1)), (Vec4{2, 3, 4, 1}));
}

TEST(Math, VectorLengthsProductsAndNormalizing) {
  EXPECT_EQ(Vec3Length({3, 4, 12}), 13.0f);
  EXPECT_EQ(Vec3Dot({1, 2, 3}, {4, -5, 6}), 12.0f);
  EXPECT_EQ(Vec3Cross({1, 0, 0}, {0, 1, 0}), (Vec3{0, 0, 1}));
  EXPECT_EQ(Vec3Cross({0, 1, 0}, {1, 0, 0}), (Vec3{0, 0, -1}));
  EXPECT_EQ(Vec3Normalize({0, 3, 4}), (Vec3{0, 0.6f, 0.8f}));
  EXPECT_EQ(Vec2Normalize({-3, 4}), (Vec2{-0.6f, 0.8f}));
  EXPECT_EQ(Vec4Normalize({0, 0, 0, -2}), (Vec4{0, 0, 0, -1}));
  // A zero vector normalizes to zero, not NaN.
  EXPECT_EQ(Vec2Normalize({}), Vec2{});
  EXPECT_EQ(Vec3Normalize({}), Vec3{});
  EXPECT_EQ(Vec4Normalize({}), Vec4{});
  EXPECT_EQ(Vec3({1, 2, 3}) + Vec3({1, 1, 1}) * 2.0f - Vec3({0, 0, 1}), (Vec3{3, 4, 4}));
  EXPECT_EQ(Vec3({2, 4, 8}) / 4.0f, (Vec3{0.5f, 1, 2}));
}

TEST(Math, PlanesFromPointsAndNormals) {
  const Plane p = PlaneFromPoints({0, 0, 2}, {1, 0, 2}, {0, 1, 2});
  EXPECT_EQ(p, (Plane{0, 0, 1, -2}));
  EXPECT_EQ(PlaneDotCoord(p, {5, 5, 3}), 1.0f);
  EXPECT_EQ(PlaneDotNormal(p, {5, 5, 3}), 3.0f);
  EXPECT_EQ(PlaneDot(p, {5, 5, 3, 0}), 3.0f);
  // Counter-clockwise seen from +z, so the normal flips with the order.
  EXPECT_EQ(PlaneFromPoints({0, 0, 2}, {0, 1, 2}, {1, 0, 2}), (Plane{0, 0, -1, 2}));
  // A slanted plane: normal (4, 2, 2) / |(4, 2, 2)| = (2, 1, 1) / sqrt(6).
  const Plane slanted = PlaneFromPoints({1, 0, 0}, {0, 2, 0}, {0, 0, 2});
  const float r6 = 1.0f / std::sqrt(6.0f);
  EXPECT_NEAR(slanted.a, 2 * r6, kTol);
  EXPECT_NEAR(slanted.b, r6, kTol);
  EXPECT_NEAR(slanted.c, r6, kTol);
  EXPECT_NEAR(slanted.d, -2 * r6, kTol);
  EXPECT_NEAR(PlaneDotCoord(slanted, {0, 2, 0}), 0, kTol);
  // Points on one line span no plane: the normal comes out zero.
  EXPECT_EQ(PlaneFromPoints({0, 0, 0}, {1, 1, 1}, {2, 2, 2}), Plane{});

  EXPECT_EQ(PlaneFromPointNormal({1, 2, 3}, {0, 1, 0}), (Plane{0, 1, 0, -2}));
  EXPECT_EQ(PlaneNormalize({0, 0, 2, 4}), (Plane{0, 0, 1, 2}));
  EXPECT_EQ(PlaneNormalize({0, 0, 0, 4}), Plane{});

  // Moving the plane z = 2 up by one: transform by the inverse transpose.
  Matrix inverse;
  ASSERT_TRUE(MatrixInverse(inverse, MatrixTranslation(0, 0, 1)));
  EXPECT_EQ(PlaneTransform(p, MatrixTranspose(inverse)), (Plane{0, 0, 1, -3}));
}

TEST(Math, QuaternionsRoundTripThroughMatrices) {
  const float h = std::sin(0.25f), c = std::cos(0.25f);
  ExpectNear(MatrixRotationQuaternion({0, 0, h, c}), MatrixRotationZ(0.5f));
  ExpectNear(MatrixRotationQuaternion({h, 0, 0, c}), MatrixRotationX(0.5f));
  // Small turns and turns near half a turn about each axis, the latter taking
  // the branches led by each diagonal element.
  const Matrix rotations[] = {MatrixRotationY(0.5f),
                              MatrixRotationX(3.0f),
                              MatrixRotationY(3.0f),
                              MatrixRotationZ(3.0f),
                              MatrixRotationAxis({1, -2, 0.5f}, 2.9f),
                              MatrixIdentity()};
  for (const Matrix& r : rotations)
    ExpectNear(MatrixRotationQuaternion(QuatRotationMatrix(r)), r, 1e-5f);
}

TEST(Math, DecomposeSplitsScaleRotationAndTranslation) {
  const Matrix rotation = MatrixRotationAxis({0, 1, 1}, 1.2f);
  Vec3 scale, translation;
  Quat q;
  ASSERT_TRUE(MatrixDecompose(MatrixScaling(2, 3, 4) * rotation * MatrixTranslation(1, 2, 3),
                              scale, q, translation));
  ExpectNear(scale, {2, 3, 4}, 1e-5f);
  ExpectNear(translation, {1, 2, 3});
  ExpectNear(MatrixRotationQuaternion(q), rotation, 1e-5f);

  const Quat untouched{0.5f, 0.5f, 0.5f, 0.5f};
  q = untouched;
  EXPECT_FALSE(MatrixDecompose(MatrixScaling(1, 0, 1) * MatrixTranslation(4, 5, 6), scale, q,
                               translation));
  EXPECT_EQ(q, untouched);
  EXPECT_EQ(scale, (Vec3{1, 0, 1}));
  EXPECT_EQ(translation, (Vec3{4, 5, 6}));
}

}  // namespace
}  // namespace zor
