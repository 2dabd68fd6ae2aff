// Row-vector 4 x 4 matrices and 3-vectors: a point p maps to p * M, so translation sits in
// row 4 and M1 * M2 applies M1 first.
#pragma once

struct Matrix {
  float m[4][4];  // m[row][column]
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
};

struct Color {
  float r = 0, g = 0, b = 0, a = 0;
};

Matrix MatrixIdentity();
// Rotation by angle radians about the axis, clockwise when looking along the axis towards
// the origin (left-handed).
Matrix MatrixRotationX(float angle);
Matrix MatrixRotationY(float angle);
// a * b: the transform of a followed by that of b.
Matrix MatrixMultiply(const Matrix& a, const Matrix& b);
// The inverse of m into *out, its determinant into *determinant when given. A singular m
// leaves *out untouched and returns false.
bool MatrixInverse(const Matrix& m, Matrix* out, float* determinant = nullptr);
// Left-handed perspective with a vertical field of view (radians) and aspect = width / height;
// depth maps to 0 at zNear and 1 at zFar.
Matrix MatrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar);
// v scaled to length 1; the zero vector stays zero.
Vec3 Vec3Normalize(const Vec3& v);
