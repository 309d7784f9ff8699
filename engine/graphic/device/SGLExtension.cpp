/*
 * Turns an extension id into its GL name by using the id as an index into a constant table. The
 * ids and the table are tied together only by position.
 */
#include "engine/graphic/device/SGLExtension.h"

namespace
{
// Entries must stand in the order of the SGLExtension enum: SGLX_OES_depth24 is 2 and finds the
// third string. The compiler rejects too many names, but too few leave null pointers at the end
// and a swapped pair goes unnoticed.
constexpr const char* EXTENSION_NAMES[SGLX_COUNT] = {
    "GL_OES_compressed_ETC1_RGB8_texture",
    "GL_OES_compressed_paletted_texture",
    "GL_OES_depth24",
    "GL_OES_depth32",
    "GL_OES_EGL_image",
    "GL_OES_element_index_uint",
    "GL_OES_get_program_binary",
    "GL_OES_mapbuffer",
    "GL_OES_packed_depth_stencil",
    "GL_OES_rgb8_rgba8",
    "GL_OES_standard_derivatives",
    "GL_OES_stencil1",
    "GL_OES_stencil4",
    "GL_OES_texture_3D",
    "GL_OES_texture_half_float",
    "GL_OES_vertex_array_object",
    "GL_OES_vertex_type_10_10_10_2",
    "GL_OES_EGL_image_external",
    "GL_AMD_compressed_3DC_texture",
    "GL_AMD_compressed_ATC_texture",
    "GL_AMD_performance_monitor",
    "GL_AMD_program_binary_Z400",
    "GL_EXT_blend_minmax",
    "GL_EXT_discard_framebuffer",
    "GL_EXT_read_format_bgra",
    "GL_EXT_texture_filter_anisotropic",
    "GL_EXT_texture_format_BGRA8888",
    "GL_EXT_texture_type_2_10_10_10_REV",
    "GL_EXT_texture_compression_dxt1",
    "GL_IMG_program_binary",
    "GL_IMG_read_format",
    "GL_IMG_shader_binary",
    "GL_IMG_texture_compression_pvrtc",
    "GL_IMG_multisampled_render_to_texture",
    "GL_NV_fence",
    "GL_NV_coverage_sample",
    "GL_NV_depth_nonlinear",
    "GL_QCOM_extended_get2",
    "GL_QCOM_extended_get",
    "GL_QCOM_perfmon_global_mode",
    "GL_QCOM_writeonly_rendering",
    "GL_QCOM_tiled_rendering",
};
} // namespace

const char* SGLExtensionName(uint32_t extension)
{
    // The id is unsigned, so this one comparison covers every bad value; SGLX_COUNT itself also
    // yields null.
    return extension < SGLX_COUNT ? EXTENSION_NAMES[extension] : nullptr;
}
