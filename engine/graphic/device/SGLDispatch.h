/*
 * Declares the table of GL function pointers from two macro lists, so that a function is named in
 * one place only. Each list takes a macro X and applies it to every entry; the struct below uses
 * this to declare members, and the code that fills the table uses it to assign them. Supporting
 * another function therefore means adding one line to the right list. The names must be spelled
 * exactly as in GL, because the gl prefix is pasted onto them. Callers reach the table by
 * reference through SGLGetDispatch, so a swapped entry takes effect for all of them, and extension
 * entries need a null test before use.
 */
#pragma once

// The graphics device's one private GL header: the process-wide table through
// which the device makes every GL call. Core OpenGL ES 2.0 entries point into
// the GL library; extension entries are resolved through the platform layer
// and stay null where it has none. Tests swap entries to record, override or
// fail calls, so the device never calls GL around the table nor keeps entries
// of its own.
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

// Every core entry, by its name without the "gl" prefix.
#define SGL_CORE_FUNCTIONS(X)                                                                      \
    X(ActiveTexture)                                                                               \
    X(AttachShader)                                                                                \
    X(BindAttribLocation)                                                                          \
    X(BindBuffer)                                                                                  \
    X(BindFramebuffer)                                                                             \
    X(BindRenderbuffer)                                                                            \
    X(BindTexture)                                                                                 \
    X(BlendColor)                                                                                  \
    X(BlendEquation)                                                                               \
    X(BlendEquationSeparate)                                                                       \
    X(BlendFunc)                                                                                   \
    X(BlendFuncSeparate)                                                                           \
    X(BufferData)                                                                                  \
    X(BufferSubData)                                                                               \
    X(CheckFramebufferStatus)                                                                      \
    X(Clear)                                                                                       \
    X(ClearColor)                                                                                  \
    X(ClearDepthf)                                                                                 \
    X(ClearStencil)                                                                                \
    X(ColorMask)                                                                                   \
    X(CompileShader)                                                                               \
    X(CompressedTexImage2D)                                                                        \
    X(CompressedTexSubImage2D)                                                                     \
    X(CopyTexImage2D)                                                                              \
    X(CopyTexSubImage2D)                                                                           \
    X(CreateProgram)                                                                               \
    X(CreateShader)                                                                                \
    X(CullFace)                                                                                    \
    X(DeleteBuffers)                                                                               \
    X(DeleteFramebuffers)                                                                          \
    X(DeleteProgram)                                                                               \
    X(DeleteRenderbuffers)                                                                         \
    X(DeleteShader)                                                                                \
    X(DeleteTextures)                                                                              \
    X(DepthFunc)                                                                                   \
    X(DepthMask)                                                                                   \
    X(DepthRangef)                                                                                 \
    X(DetachShader)                                                                                \
    X(Disable)                                                                                     \
    X(DisableVertexAttribArray)                                                                    \
    X(DrawArrays)                                                                                  \
    X(DrawElements)                                                                                \
    X(Enable)                                                                                      \
    X(EnableVertexAttribArray)                                                                     \
    X(Finish)                                                                                      \
    X(Flush)                                                                                       \
    X(FramebufferRenderbuffer)                                                                     \
    X(FramebufferTexture2D)                                                                        \
    X(FrontFace)                                                                                   \
    X(GenBuffers)                                                                                  \
    X(GenerateMipmap)                                                                              \
    X(GenFramebuffers)                                                                             \
    X(GenRenderbuffers)                                                                            \
    X(GenTextures)                                                                                 \
    X(GetActiveAttrib)                                                                             \
    X(GetActiveUniform)                                                                            \
    X(GetAttachedShaders)                                                                          \
    X(GetAttribLocation)                                                                           \
    X(GetBooleanv)                                                                                 \
    X(GetBufferParameteriv)                                                                        \
    X(GetError)                                                                                    \
    X(GetFloatv)                                                                                   \
    X(GetFramebufferAttachmentParameteriv)                                                         \
    X(GetIntegerv)                                                                                 \
    X(GetProgramiv)                                                                                \
    X(GetProgramInfoLog)                                                                           \
    X(GetRenderbufferParameteriv)                                                                  \
    X(GetShaderiv)                                                                                 \
    X(GetShaderInfoLog)                                                                            \
    X(GetShaderPrecisionFormat)                                                                    \
    X(GetShaderSource)                                                                             \
    X(GetString)                                                                                   \
    X(GetTexParameterfv)                                                                           \
    X(GetTexParameteriv)                                                                           \
    X(GetUniformfv)                                                                                \
    X(GetUniformiv)                                                                                \
    X(GetUniformLocation)                                                                          \
    X(GetVertexAttribfv)                                                                           \
    X(GetVertexAttribiv)                                                                           \
    X(GetVertexAttribPointerv)                                                                     \
    X(Hint)                                                                                        \
    X(IsBuffer)                                                                                    \
    X(IsEnabled)                                                                                   \
    X(IsFramebuffer)                                                                               \
    X(IsProgram)                                                                                   \
    X(IsRenderbuffer)                                                                              \
    X(IsShader)                                                                                    \
    X(IsTexture)                                                                                   \
    X(LineWidth)                                                                                   \
    X(LinkProgram)                                                                                 \
    X(PixelStorei)                                                                                 \
    X(PolygonOffset)                                                                               \
    X(ReadPixels)                                                                                  \
    X(ReleaseShaderCompiler)                                                                       \
    X(RenderbufferStorage)                                                                         \
    X(SampleCoverage)                                                                              \
    X(Scissor)                                                                                     \
    X(ShaderBinary)                                                                                \
    X(ShaderSource)                                                                                \
    X(StencilFunc)                                                                                 \
    X(StencilFuncSeparate)                                                                         \
    X(StencilMask)                                                                                 \
    X(StencilMaskSeparate)                                                                         \
    X(StencilOp)                                                                                   \
    X(StencilOpSeparate)                                                                           \
    X(TexImage2D)                                                                                  \
    X(TexParameterf)                                                                               \
    X(TexParameterfv)                                                                              \
    X(TexParameteri)                                                                               \
    X(TexParameteriv)                                                                              \
    X(TexSubImage2D)                                                                               \
    X(Uniform1f)                                                                                   \
    X(Uniform1fv)                                                                                  \
    X(Uniform1i)                                                                                   \
    X(Uniform1iv)                                                                                  \
    X(Uniform2f)                                                                                   \
    X(Uniform2fv)                                                                                  \
    X(Uniform2i)                                                                                   \
    X(Uniform2iv)                                                                                  \
    X(Uniform3f)                                                                                   \
    X(Uniform3fv)                                                                                  \
    X(Uniform3i)                                                                                   \
    X(Uniform3iv)                                                                                  \
    X(Uniform4f)                                                                                   \
    X(Uniform4fv)                                                                                  \
    X(Uniform4i)                                                                                   \
    X(Uniform4iv)                                                                                  \
    X(UniformMatrix2fv)                                                                            \
    X(UniformMatrix3fv)                                                                            \
    X(UniformMatrix4fv)                                                                            \
    X(UseProgram)                                                                                  \
    X(ValidateProgram)                                                                             \
    X(VertexAttrib1f)                                                                              \
    X(VertexAttrib1fv)                                                                             \
    X(VertexAttrib2f)                                                                              \
    X(VertexAttrib2fv)                                                                             \
    X(VertexAttrib3f)                                                                              \
    X(VertexAttrib3fv)                                                                             \
    X(VertexAttrib4f)                                                                              \
    X(VertexAttrib4fv)                                                                             \
    X(VertexAttribPointer)                                                                         \
    X(Viewport)

// Every extension entry the device may use: name without "gl", then its type.
#define SGL_EXTENSION_FUNCTIONS(X)                                                                 \
    X(DiscardFramebufferEXT, PFNGLDISCARDFRAMEBUFFEREXTPROC)                                       \
    X(MapBufferOES, PFNGLMAPBUFFEROESPROC)                                                         \
    X(UnmapBufferOES, PFNGLUNMAPBUFFEROESPROC)                                                     \
    X(GetBufferPointervOES, PFNGLGETBUFFERPOINTERVOESPROC)

/// The GL entry points, one member per function (the GL name without "gl").
struct SGLDispatch
{
// The member takes its type from the prototype in the GL header, so signature and calling
// convention match without being written out. For Clear this declares a pointer to a function
// taking a GLbitfield and returning nothing. The operand of decltype is not evaluated, so the
// declaration by itself does not refer to the library's function. Extension entries name their
// pointer type in the list instead. The null default means that a table built directly, rather
// than obtained from SGLGetDispatch, has no callable entry until it is filled.
#define SGL_DISPATCH_CORE_MEMBER(name) decltype(&gl##name) name = nullptr;
    // Declares the core members in list order, followed by the extension members. The table is
    // filled by member name, so reordering a list changes the layout of the struct but not which
    // function an entry receives. The helper macros are undefined straight after use, which keeps
    // them out of every source that includes this header; the two lists stay defined because the
    // filling code needs them.
    SGL_CORE_FUNCTIONS(SGL_DISPATCH_CORE_MEMBER)
#undef SGL_DISPATCH_CORE_MEMBER
#define SGL_DISPATCH_EXTENSION_MEMBER(name, type) type name = nullptr;
    SGL_EXTENSION_FUNCTIONS(SGL_DISPATCH_EXTENSION_MEMBER)
#undef SGL_DISPATCH_EXTENSION_MEMBER
};

/// The process-wide table, filled at the first call. Only the thread that owns the GL context
/// calls through it; tests change entries only while no device runs on another thread.
SGLDispatch& SGLGetDispatch();
