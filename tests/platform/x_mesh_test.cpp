/*
 * Feeds LoadXMesh whole mesh files built as strings and checks the mesh and bounding sphere it
 * returns. The text cases share one cube and vary what is nested in it or around it: normals,
 * texture coordinates, materials, frames. The binary and compressed cases carry one triangle, put
 * together by small writers, so that the encodings can be held to the same result. The last test
 * spoils files in many ways and expects no mesh from them.
 */
#include "platform/media/x_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace zor {
namespace {

// The span only borrows the string: a temporary passed in lives until the full expression ends,
// which covers the LoadXMesh call but not a stored span.
std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// A cube from -1 to 1, every face wound clockwise seen from outside.
const std::string kCubeGeometry = R"(
  8;
  -1.0;-1.0;-1.0;, -1.0;1.0;-1.0;, 1.0;1.0;-1.0;, 1.0;-1.0;-1.0;,
  -1.0;-1.0;1.0;, -1.0;1.0;1.0;, 1.0;1.0;1.0;, 1.0;-1.0;1.0;;
  6;
  4;0,1,2,3;, 4;7,6,5,4;, 4;4,5,1,0;, 4;3,2,6,7;, 4;1,5,6,2;, 4;4,0,3,7;;
)";

// One normal per face, in the order of the faces in kCubeGeometry, and each face names its own
// normal at all four corners. A cube corner therefore meets three different normals.
const std::string kCubeNormals = R"(
  MeshNormals {
    6;
    0.0;0.0;-1.0;, 0.0;0.0;1.0;, -1.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;, 0.0;-1.0;0.0;;
    6;
    4;0,0,0,0;, 4;1,1,1,1;, 4;2,2,2,2;, 4;3,3,3,3;, 4;4,4,4,4;, 4;5,5,5,5;;
  }
)";

std::string TextX(const std::string& body) {
  return "xof 0303txt 0032\n"
         "template Vector { <3D82AB5E-62DA-11cf-AB39-0020AF71E433> FLOAT x; FLOAT y; FLOAT z; }\n"
         "// comment\n" + body;
}

std::string Cube(const std::string& children) {
  return TextX("Mesh Cube {" + kCubeGeometry + children + "}\n");
}

float Length(Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

TEST(XMesh, TextCubeWithFileNormalsSplitsAtTheEdgesAndGetsFlatNormals) {
  const auto x = LoadXMesh(Bytes(Cube(kCubeNormals)));
  ASSERT_TRUE(x);
  // Corners are split where their normals differ: 8 positions x 3 normals = 24 vertices. The 6
  // quads are cut into 12 triangles, hence 36 indices.
  EXPECT_EQ(x->mesh.vertices.size(), 24u);
  EXPECT_EQ(x->mesh.FaceCount(), 12u);
  EXPECT_EQ(x->mesh.indices.size(), 36u);
  for (const MeshVertex& v : x->mesh.vertices) {
    EXPECT_NEAR(Length(v.normal), 1.0f, 1e-6f);
    // A flat normal points along one axis, the way the position leans.
    const float along = v.normal.x * v.position.x + v.normal.y * v.position.y + v.normal.z * v.position.z;
    EXPECT_NEAR(along, 1.0f, 1e-6f);
  }
  EXPECT_NEAR(x->sphere.radius, std::sqrt(3.0f), 1e-6f);
  EXPECT_NEAR(Length(x->sphere.centre), 0.0f, 1e-6f);
  EXPECT_TRUE(x->mesh.FitsSixteenBitIndices());
}

TEST(XMesh, SharedCornersAverageTheirFacesByAngle) {
  const auto x = LoadXMesh(Bytes(Cube("")));
  ASSERT_TRUE(x);
  EXPECT_EQ(x->mesh.vertices.size(), 8u);
  EXPECT_EQ(x->mesh.FaceCount(), 12u);
  // Three faces meet at each corner at 90 degrees, so equal weights give the position divided by
  // sqrt(3). The angle weighting matters because a quad's cut can leave two of its triangles at
  // one corner: 45 degrees each still sum to 90, where counting triangles would tilt the normal.
  const float k = 1.0f / std::sqrt(3.0f);
  for (const MeshVertex& v : x->mesh.vertices) {
    EXPECT_NEAR(v.normal.x, v.position.x * k, 1e-6f);
    EXPECT_NEAR(v.normal.y, v.position.y * k, 1e-6f);
    EXPECT_NEAR(v.normal.z, v.position.z * k, 1e-6f);
  }
}

TEST(XMesh, FramesMoveTheMeshAndMaterialsSortTheFaces) {
  // The list gives the first three quads material 1 and the others material 0. Blue is referenced
  // but defined nowhere in this file, and the mesh must load all the same.
  const std::string children = R"(
    MeshTextureCoords { 8; 0.0;0.0;, 0.0;1.0;, 1.0;1.0;, 1.0;0.0;, 0.0;0.0;, 0.0;1.0;, 1.0;1.0;, 0.25;0.75;; }
    MeshMaterialList { 2; 6; 1,1,1,0,0,0;;
      Material Red { 1.0;0.0;0.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; TextureFilename { "red.png"; } }
      { Blue }
    }
  )";
  const std::string file = TextX(
      "Frame Root { FrameTransformMatrix { 2,0,0,0, 0,2,0,0, 0,0,2,0, 0,0,0,1;; }\n"
      "  Frame Child { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 5,0,0,1;; }\n"
      "    Mesh {" + kCubeGeometry + children + "} } }\n");
  const auto x = LoadXMesh(Bytes(file));
  ASSERT_TRUE(x);
  // Child first, then its parent: (p + 5) * 2.
  EXPECT_NEAR(x->sphere.centre.x, 10.0f, 1e-5f);
  EXPECT_NEAR(x->sphere.radius, 2 * std::sqrt(3.0f), 1e-5f);
  // Faces come sorted by material, not as filed: the three quads of material 0 lead as 6
  // triangles, followed by those of material 1.
  for (uint32_t f = 0; f < 12; ++f) EXPECT_EQ(x->mesh.attributes[f], f < 6 ? 0u : 1u);
  bool found = false;
  for (const MeshVertex& v : x->mesh.vertices) {
    // Picks out vertex 7, filed at (1, -1, 1) with texture coordinate (0.25, 0.75). Both frames
    // take it to ((1 + 5) * 2, -2, 2) = (12, -2, 2).
    if (v.position.x > 11 && v.position.y < 0 && v.position.z > 0) {
      EXPECT_FLOAT_EQ(v.u, 0.25f);
      EXPECT_FLOAT_EQ(v.v, 0.75f);
      found = true;
    }
  }
  EXPECT_TRUE(found);
}

// Binary tokens for one triangle, as a binary .X body.
std::string BinaryTriangle(bool with_float_list = true) {
  // A list token is followed by its element count and then that many 4-byte values; a name by its
  // length and characters. Numbers are copied in the host's byte order, which must be
  // little-endian to match the format.
  std::string b;
  auto word = [&](uint16_t v) { b.append(reinterpret_cast<const char*>(&v), 2); };
  auto dword = [&](uint32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); };
  auto name = [&](const char* s) { word(1); dword(uint32_t(std::strlen(s))); b += s; };
  name("Mesh");
  word(10);
  word(6); dword(1); dword(3);  // vertex count
  if (with_float_list) {
    word(7); dword(9);
    for (float f : {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f}) b.append(reinterpret_cast<const char*>(&f), 4);
  }
  word(6); dword(5); dword(1); dword(3); dword(0); dword(1); dword(2);  // one face
  word(11);
  return b;
}

// Wraps a body in one MSZIP block holding a stored (uncompressed) deflate block.
std::string Mszip(const std::string& body) {
  std::string out(4, '\0');  // total size, not checked
  // The stored size counts the two signature bytes and the 5-byte header of the deflate block (one
  // flag byte, the length, its complement) besides the body. All sizes are cast to 16 bits, so the
  // body has to stay short.
  const uint16_t expanded = uint16_t(body.size()), stored = uint16_t(body.size() + 2 + 5);
  out.append(reinterpret_cast<const char*>(&expanded), 2);
  out.append(reinterpret_cast<const char*>(&stored), 2);
  out += "CK";
  out += '\x01';
  const uint16_t len = uint16_t(body.size()), nlen = uint16_t(~len);
  out.append(reinterpret_cast<const char*>(&len), 2);
  out.append(reinterpret_cast<const char*>(&nlen), 2);
  return out + body;
}

TEST(XMesh, BinaryAndCompressedFilesLoad) {
  const std::string binary = "xof 0303bin 0032" + BinaryTriangle();
  const std::string text_body = "Mesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;; }";
  for (const std::string& file : {binary, "xof 0303bzip0032" + Mszip(BinaryTriangle()),
                                  "xof 0303tzip0032" + Mszip(text_body)}) {
    const auto x = LoadXMesh(Bytes(file));
    ASSERT_TRUE(x) << file.substr(0, 16);
    EXPECT_EQ(x->mesh.vertices.size(), 3u);
    EXPECT_EQ(x->mesh.FaceCount(), 1u);
    // The corners run (0,0,0), (0,1,0), (1,0,0), and the cross product of the edges (0,1,0) and
    // (1,0,0) is (0,0,-1).
    EXPECT_FLOAT_EQ(x->mesh.vertices[0].normal.z, -1.0f);
  }
}

TEST(XMesh, MalformedFilesGiveNoMesh) {
  const std::string cube = Cube(kCubeNormals);
  std::string deep = "Mesh {" + kCubeGeometry;
  for (int i = 0; i < 40; ++i) deep += "Extra {";
  for (int i = 0; i < 40; ++i) deep += "}";
  deep += "}";
  std::string bad_ck = "xof 0303tzip0032" + Mszip("Mesh { }");
  // After the 16-byte header come 4 bytes of total size and two 2-byte block sizes, so offset 16 +
  // 8 is the C of the signature.
  bad_ck[16 + 8] = 'X';
  // Counts and indices are wrong by as little as one: index 3 with three vertices, 5 normal faces
  // for 6 mesh faces. The binary body cut to 40 bytes announces nine floats at byte 28 and holds
  // only three.
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"header only", "xof 0303txt 0032"},
      {"not x", "hello world, this is no mesh"},
      {"float size", "xof 0303txt 0016 Mesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;; }"},
      {"truncated", cube.substr(0, cube.size() / 2)},
      {"no faces", TextX("Mesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 0;; }")},
      {"index past vertices", TextX("Mesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,3;; }")},
      {"huge vertex count", TextX("Mesh { 4000000000; 0;0;0;; 1; 3;0,0,0;; }")},
      {"negative count", TextX("Mesh { -3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;; }")},
      {"huge corner count", TextX("Mesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 4000000000;0,1,2;; }")},
      {"normal faces differ", Cube("MeshNormals { 1; 0;0;1;; 5; 4;0,0,0,0;; }")},
      {"normal index past normals", Cube("MeshNormals { 1; 0;0;1;; 6; 4;0,0,0,1;, 4;0,0,0,0;, "
                                         "4;0,0,0,0;, 4;0,0,0,0;, 4;0,0,0,0;, 4;0,0,0,0;; }")},
      {"texture coordinate count", Cube("MeshTextureCoords { 2; 0;0;, 1;1;; }")},
      {"unbalanced", TextX("Mesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;; ")},
      {"stray character", TextX("Mesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;; @ }")},
      {"deep nesting", TextX(deep)},
      {"binary list past end", "xof 0303bin 0032" + BinaryTriangle().substr(0, 40)},
      {"binary unknown token", "xof 0303bin 0032" + std::string("\x63\x00", 2)},
      {"compressed signature", bad_ck},
      {"compressed cut", ("xof 0303tzip0032" + Mszip(BinaryTriangle())).substr(0, 40)},
  };
  for (const auto& [what, bytes] : cases) EXPECT_FALSE(LoadXMesh(Bytes(bytes))) << what;
}

}  // namespace
}  // namespace zor
