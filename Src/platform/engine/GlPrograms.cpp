// The renderer's programs: the flat program of 2D and sprites, one mesh program per skin, light and
// texture use, and the uniforms a mesh draw loads.
#include "GlRenderer.h"

#include "GlAttributes.h"
#include "GlShaders.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace
{

// GL joins the two strings in order, so one shader body gives several variants by changing the
// head in front of it. The null length array means both strings must end in a zero. A failure is
// logged and returns 0, which GL never hands out as a shader name.
GLuint CompileShader(const GLenum type, const char* head, const char* source)
{
    const GLuint shader = glCreateShader(type);
    const char* sources[2] = {head, source};
    glShaderSource(shader, 2, sources, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE)
    {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        SDL_Log("drawing: shader does not compile: %s", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint LinkProgram(const char* vertexHead, const char* vertexSource, const char* fragmentHead,
                   const char* fragmentSource)
{
    // Both stages compile before either is checked, so one run logs the errors of both.
    const GLuint vertex = CompileShader(GL_VERTEX_SHADER, vertexHead, vertexSource);
    const GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, fragmentHead, fragmentSource);
    // Deleting shader 0 does nothing, so whichever stage did compile is freed without asking which
    // one failed.
    if (vertex == 0 || fragment == 0)
    {
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // An attached shader is only marked for deletion and goes with its program, so this serves a
    // failed link as well as a good one.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE)
    {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof(log), nullptr, log);
        SDL_Log("drawing: program does not link: %s", log);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

} // namespace

// CreateContext calls this with the new context current, and destroys that context if it returns
// false.
bool GlRenderer::CreatePrograms()
{
    // Fragment heads 0 and 1 belong to the mesh programs, which pick them by variant % 2; the flat
    // program takes the third.
    flatProgram = LinkProgram("", FLAT_VERTEX_SHADER, FRAGMENT_HEADS[2], TEXTURED_FRAGMENT_SHADER);
    if (flatProgram == 0)
    {
        return false;
    }
    flatUniforms.viewProjection = glGetUniformLocation(flatProgram, "uViewProjection");
    flatUniforms.textured = glGetUniformLocation(flatProgram, "uTextured");
    flatUniforms.texture = glGetUniformLocation(flatProgram, "uTexture");
    // glUniform calls write to the program in use, so it is bound first. The program keeps the
    // value, so texture unit 0 is set just once.
    glUseProgram(flatProgram);
    glUniform1i(flatUniforms.texture, 0);

    glGenVertexArrays(1, &flatVertexArray);
    glGenBuffers(1, &flatVertexBuffer);
    glBindVertexArray(flatVertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, flatVertexBuffer);
    // Null data reserves room for FLAT_CAPACITY vertices without filling it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(FLAT_CAPACITY * sizeof(FlatVertex)), nullptr,
                 GL_STREAM_DRAW);
    flatOffset = 0;
    glEnableVertexAttribArray(ATTRIBUTE_POSITION);
    // The vertex array records the buffer bound at this moment, so both binds above have to come
    // first.
    glVertexAttribPointer(ATTRIBUTE_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                          ByteOffset(offsetof(FlatVertex, position)));
    glEnableVertexAttribArray(ATTRIBUTE_COLOR);
    // GL_TRUE scales the colour bytes to 0..1: 255 reaches the shader as 1.0 and 51 as 0.2.
    glVertexAttribPointer(ATTRIBUTE_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(FlatVertex),
                          ByteOffset(offsetof(FlatVertex, color)));
    glEnableVertexAttribArray(ATTRIBUTE_TEXCOORD);
    glVertexAttribPointer(ATTRIBUTE_TEXCOORD, 2, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                          ByteOffset(offsetof(FlatVertex, u)));
    glBindVertexArray(0);
    return true;
}

// A mesh program is linked the first time a draw needs it: the splash and the title need none, and a
// level needs few of the twenty, so start-up links one program instead of twenty-one.
bool GlRenderer::EnsureMeshProgram(const int variant)
{
    if (meshPrograms[variant] != 0)
    {
        return true;
    }
    // Tried but still without a program means an earlier link failed; giving up here avoids
    // compiling and logging again at each draw. DestroyContext resets both arrays, so the next
    // context tries afresh.
    if (meshProgramTried[variant])
    {
        return false;
    }
    meshProgramTried[variant] = true;
    // The variant packs two choices: variant 7 takes vertex head 3 (7 / 2) and fragment head 1 (7
    // % 2).
    const GLuint program = LinkProgram(MESH_VERTEX_HEADS[variant / 2], MESH_VERTEX_SHADER,
                                       FRAGMENT_HEADS[variant % 2], TEXTURED_FRAGMENT_SHADER);
    if (program == 0)
    {
        return false;
    }
    meshPrograms[variant] = program;
    MeshUniforms& uniforms = meshUniforms[variant];
    // A uniform that a variant does not use gets location -1, which glUniform calls ignore, so the
    // lookups need no case for each variant.
    uniforms.viewProjection = glGetUniformLocation(program, "uViewProjection");
    uniforms.model = glGetUniformLocation(program, "uModel");
    uniforms.bones = glGetUniformLocation(program, "uBones");
    uniforms.ambient = glGetUniformLocation(program, "uAmbient");
    uniforms.lightCount = glGetUniformLocation(program, "uLightCount");
    uniforms.lightDirection = glGetUniformLocation(program, "uLightDirection");
    uniforms.lightColor = glGetUniformLocation(program, "uLightColor");
    uniforms.materialColor = glGetUniformLocation(program, "uMaterialColor");
    uniforms.textured = glGetUniformLocation(program, "uTextured");
    uniforms.texture = glGetUniformLocation(program, "uTexture");
    glUseProgram(program);
    glUniform1i(uniforms.texture, 0);
    return true;
}

// The variant's program must already be linked and in use, since the values go to the current
// program while the locations come from this variant's table.
void GlRenderer::LoadMeshUniforms(const int variant, const float* modelColumns, const int boneCount,
                                  const bool lit)
{
    const MeshUniforms& uniforms = meshUniforms[variant];
    glUniformMatrix4fv(uniforms.viewProjection, 1, GL_FALSE, viewProjection.m);
    // A 3x4 matrix in GL has three columns of four floats, so modelColumns must supply 12 floats.
    glUniformMatrix3x4fv(uniforms.model, 1, GL_FALSE, modelColumns);
    if (boneCount > 0)
    {
        // CreateContext sizes boneColumns for MAX_BONES matrices of 12 floats, so a larger
        // boneCount would read past its end.
        glUniformMatrix3x4fv(uniforms.bones, boneCount, GL_FALSE, boneColumns.data());
    }
    if (lit)
    {
        glUniform3fv(uniforms.ambient, 1, ambient);
        glUniform1i(uniforms.lightCount, lightCount);
        // Both light arrays are sent at their full MAX_LIGHTS length, whatever lightCount says.
        glUniform3fv(uniforms.lightDirection, MAX_LIGHTS, lightDirections);
        glUniform3fv(uniforms.lightColor, MAX_LIGHTS, lightColors);
    }
}
