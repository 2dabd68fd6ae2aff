/*
 * Checks the matrix and vector functions against values worked out by hand or from the defining
 * formulas. Matrices follow the row-vector convention: a point is multiplied from the left, and
 * row 3 holds the translation.
 */
#include "graphics/math3d.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void ExpectMatrixNear(const Matrix& actual, const float (&expected)[4][4],
                      float tolerance = 1e-5f) {
  // EXPECT_ rather than ASSERT_, so one run reports every element that differs.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(actual.m[r][c], expected[r][c], tolerance) << "row " << r << " column " << c;
}

Matrix FromRows(const float (&rows)[4][4]) {
  Matrix m;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m.m[r][c] = rows[r][c];
  return m;
}

TEST(Math3d, RotationsFollowTheRowVectorDefinitions) {
  for (float angle : {0.0f, 0.5f, 1.5707964f, -2.0f}) {
    const float c = std::cos(angle), s = std::sin(angle);
    // Each row is where an axis lands: at a quarter turn X takes +y to +z, and Y below takes +z to
    // +x.
    const float x[4][4] = {{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1}};
    const float y[4][4] = {{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}};
    ExpectMatrixNear(MatrixRotationX(angle), x);
    ExpectMatrixNear(MatrixRotationY(angle), y);
  }
}

TEST(Math3d, MultiplyAppliesTheLeftMatrixFirst) {
  const Matrix a = FromRows({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}});
  const Matrix b = FromRows({{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {1, 2, 3, 1}});
  // Top left is 1 * 2 + 4 * 1 = 6; with the factors swapped it would be 2.
  const float ab[4][4] = {{6, 14, 24, 4}, {18, 34, 52, 8}, {30, 54, 80, 12}, {42, 74, 108, 16}};
  ExpectMatrixNear(MatrixMultiply(a, b), ab);
  // Translate z by 5, then turn 90 degrees about Y: the point (0, 0, 0) ends on +x.
  Matrix t = MatrixIdentity();
  t.m[3][2] = 5;
  // Row 3 becomes 5 * (s, 0, c) = (5, 0, 0). Turning first would leave the point at z = 5.
  const Matrix world = MatrixMultiply(t, MatrixRotationY(1.5707964f));
  EXPECT_NEAR(world.m[3][0], 5, 1e-5);
  EXPECT_NEAR(world.m[3][2], 0, 1e-5);
}

TEST(Math3d, InverseUndoesTheMatrixAndReportsItsDeterminant) {
  Matrix m = MatrixMultiply(MatrixRotationX(0.3f), MatrixRotationY(-1.1f));
  m.m[0][0] *= 2;  // not orthogonal: a real inverse is needed
  m.m[3][0] = 4;
  m.m[3][1] = -2;
  m.m[3][2] = 7;
  Matrix inverse;
  float determinant = 0;
  ASSERT_TRUE(MatrixInverse(m, &inverse, &determinant));
  const float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  ExpectMatrixNear(MatrixMultiply(m, inverse), identity);
  ExpectMatrixNear(MatrixMultiply(inverse, m), identity);
  const float scaled[4][4] = {{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {0, 0, 0, 1}};
  ASSERT_TRUE(MatrixInverse(FromRows(scaled), &inverse, &determinant));
  EXPECT_FLOAT_EQ(determinant, 24);
  EXPECT_FLOAT_EQ(inverse.m[1][1], 1.0f / 3);
}

TEST(Math3d, SingularInverseLeavesTheOutputAlone) {
  // Row 1 is twice row 0, so the determinant is 0.
  const Matrix singular = FromRows({{1, 2, 3, 0}, {2, 4, 6, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
  Matrix out = MatrixIdentity();
  // Starts at a value other than 0, to show that the determinant is written even when the inverse
  // fails.
  float determinant = -1;
  EXPECT_FALSE(MatrixInverse(singular, &out, &determinant));
  EXPECT_EQ(determinant, 0);
  const float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  ExpectMatrixNear(out, identity, 0);
}

TEST(Math3d, PerspectiveFovLHOfThePreview) {
  const float fov = 1.04718f, aspect = 200.0f / 150.0f, zn = 0.1f, zf = 10000.0f;
  const float yScale = 1.0f / std::tan(fov / 2);
  // Depth runs from 0 to 1: at z = zn the last two rows cancel to 0, and at z = zf they give zf,
  // which the divide by w = z turns into 1.
  const float expected[4][4] = {{yScale / aspect, 0, 0, 0},
                                {0, yScale, 0, 0},
                                {0, 0, zf / (zf - zn), 1},
                                {0, 0, -zn * zf / (zf - zn), 0}};
  const Matrix p = MatrixPerspectiveFovLH(fov, aspect, zn, zf);
  ExpectMatrixNear(p, expected);
  // Literal values catch a mistake shared with the formula above. The tolerance is wider because
  // fov is slightly under 60 degrees, which moves the cotangent by about 3.5e-5.
  EXPECT_NEAR(p.m[1][1], 1.7320508f, 1e-4);  // cot(30 degrees)
  EXPECT_NEAR(p.m[0][0], 1.2990381f, 1e-4);
}

TEST(Math3d, NormalizeGivesUnitLengthAndKeepsZero) {
  // The length is 5, hence 3 / 5 and -4 / 5.
  const Vec3 v = Vec3Normalize(Vec3{3, 0, -4});
  EXPECT_FLOAT_EQ(v.x, 0.6f);
  EXPECT_FLOAT_EQ(v.y, 0.0f);
  EXPECT_FLOAT_EQ(v.z, -0.8f);
  const Vec3 light = Vec3Normalize(Vec3{0.2f, -0.5f, 0.5f});
  EXPECT_NEAR(light.x * light.x + light.y * light.y + light.z * light.z, 1.0f, 1e-6);
  // Dividing by a length of 0 would give NaN, which fails the comparisons with 0 below.
  const Vec3 zero = Vec3Normalize(Vec3{});
  EXPECT_EQ(zero.x, 0);
  EXPECT_EQ(zero.y, 0);
  EXPECT_EQ(zero.z, 0);
}

}  // namespace
