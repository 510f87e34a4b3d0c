#pragma once

// The drawing layer's GLSL programs (OpenGL 3.3 core), kept as text beside the renderer.

// Meshes: world geometry, clumps and skinned characters. Matrices are the engine's row-vector affine
// matrices: a point becomes vec4(p, 1) * M, with M's three columns holding the x, y and z parts of
// the right, up, at and position rows. The software renderer runs both sides of a branch, so the
// skinning and the lighting are compiled in only where a variant needs them (one of the heads below
// goes first): SKIN_WEIGHTS is how many of a vertex's four weights the mesh ever uses (0 unskinned),
// the weights it never uses being zero; the arithmetic of each variant is the same as before.
constexpr const char* MESH_VERTEX_HEADS[10] = {
    "#version 330 core\n#define SKIN_WEIGHTS 0\n#define LIT 0\n",
    "#version 330 core\n#define SKIN_WEIGHTS 1\n#define LIT 0\n",
    "#version 330 core\n#define SKIN_WEIGHTS 2\n#define LIT 0\n",
    "#version 330 core\n#define SKIN_WEIGHTS 3\n#define LIT 0\n",
    "#version 330 core\n#define SKIN_WEIGHTS 4\n#define LIT 0\n",
    "#version 330 core\n#define SKIN_WEIGHTS 0\n#define LIT 1\n",
    "#version 330 core\n#define SKIN_WEIGHTS 1\n#define LIT 1\n",
    "#version 330 core\n#define SKIN_WEIGHTS 2\n#define LIT 1\n",
    "#version 330 core\n#define SKIN_WEIGHTS 3\n#define LIT 1\n",
    "#version 330 core\n#define SKIN_WEIGHTS 4\n#define LIT 1\n",
};

constexpr const char* MESH_VERTEX_SHADER = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aTexCoord;
layout(location = 3) in vec4 aColor;
layout(location = 4) in uvec4 aBones;
layout(location = 5) in vec4 aWeights;
uniform mat4 uViewProjection;
uniform mat3x4 uModel;
uniform mat3x4 uBones[64];
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec3 uLightDirection[4];
uniform vec3 uLightColor[4];
uniform vec4 uMaterialColor;
out vec4 vColor;
out vec2 vTexCoord;
void main()
{
    vec3 position = aPosition;
    vec3 normal = aNormal;
#if SKIN_WEIGHTS > 0
    {
        // Blend the bone matrices first, then transform once.
        mat3x4 bone = aWeights.x * uBones[aBones.x]
#if SKIN_WEIGHTS > 1
                      + aWeights.y * uBones[aBones.y]
#endif
#if SKIN_WEIGHTS > 2
                      + aWeights.z * uBones[aBones.z]
#endif
#if SKIN_WEIGHTS > 3
                      + aWeights.w * uBones[aBones.w]
#endif
            ;
        position = vec4(aPosition, 1.0) * bone;
        normal = vec4(aNormal, 0.0) * bone;
    }
#endif
    vec3 world = vec4(position, 1.0) * uModel;
    gl_Position = uViewProjection * vec4(world, 1.0);
    vec3 light = vec3(1.0);
#if LIT
    {
        vec3 worldNormal = vec4(normal, 0.0) * uModel;
        float length2 = dot(worldNormal, worldNormal);
        worldNormal = length2 > 0.0 ? worldNormal * inversesqrt(length2) : vec3(0.0);
        light = uAmbient;
        for (int i = 0; i < uLightCount; ++i)
        {
            light += uLightColor[i] * max(0.0, dot(worldNormal, -uLightDirection[i]));
        }
        light = min(light, vec3(1.0));
    }
#endif
    vColor = vec4(light, 1.0) * uMaterialColor * aColor;
    vTexCoord = aTexCoord;
}
)";

// Everything drawn from ready-made vertices: 2D (positions already in device space, identity matrix)
// and particle sprites (world positions).
constexpr const char* FLAT_VERTEX_SHADER = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aTexCoord;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
out vec2 vTexCoord;
void main()
{
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
    vColor = aColor;
    vTexCoord = aTexCoord;
}
)";

// Pixels: TEXTURED 1 always samples, 0 never does (no texture to read), 2 asks uTextured. A
// variant that knows leaves the software renderer no texture work (nor coordinates) to waste.
constexpr const char* FRAGMENT_HEADS[3] = {
    "#version 330 core\n#define TEXTURED 0\n",
    "#version 330 core\n#define TEXTURED 1\n",
    "#version 330 core\n#define TEXTURED 2\n",
};

constexpr const char* TEXTURED_FRAGMENT_SHADER = R"(
in vec4 vColor;
in vec2 vTexCoord;
uniform sampler2D uTexture;
uniform int uTextured;
out vec4 fragColor;
void main()
{
    vec4 color = vColor;
#if TEXTURED == 2
    if (uTextured != 0)
    {
        color *= texture(uTexture, vTexCoord);
    }
#elif TEXTURED == 1
    color *= texture(uTexture, vTexCoord);
#endif
    fragColor = color;
}
)";
