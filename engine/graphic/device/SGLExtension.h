/*
 * Gives each probed GL extension a small consecutive number, usable as an array index, and a
 * lookup back to its name. An extension added here needs its string at the same position in the
 * name table of SGLExtension.cpp.
 */
#pragma once

#include <cstdint>

/// The GL extensions the device probes, in the order it probes and logs them.
enum SGLExtension : uint32_t
{
    // Numbering starts at 0 and no enumerator sets a value of its own, so inserting or moving one
    // renumbers all that follow it.
    SGLX_OES_compressed_ETC1_RGB8_texture,
    SGLX_OES_compressed_paletted_texture,
    SGLX_OES_depth24,
    SGLX_OES_depth32,
    SGLX_OES_EGL_image,
    SGLX_OES_element_index_uint,
    SGLX_OES_get_program_binary,
    SGLX_OES_mapbuffer,
    SGLX_OES_packed_depth_stencil,
    SGLX_OES_rgb8_rgba8,
    SGLX_OES_standard_derivatives,
    SGLX_OES_stencil1,
    SGLX_OES_stencil4,
    SGLX_OES_texture_3D,
    SGLX_OES_texture_half_float,
    SGLX_OES_vertex_array_object,
    SGLX_OES_vertex_type_10_10_10_2,
    SGLX_OES_EGL_image_external,
    SGLX_AMD_compressed_3DC_texture,
    SGLX_AMD_compressed_ATC_texture,
    SGLX_AMD_performance_monitor,
    SGLX_AMD_program_binary_Z400,
    SGLX_EXT_blend_minmax,
    SGLX_EXT_discard_framebuffer,
    SGLX_EXT_read_format_bgra,
    SGLX_EXT_texture_filter_anisotropic,
    SGLX_EXT_texture_format_BGRA8888,
    SGLX_EXT_texture_type_2_10_10_10_REV,
    SGLX_EXT_texture_compression_dxt1,
    SGLX_IMG_program_binary,
    SGLX_IMG_read_format,
    SGLX_IMG_shader_binary,
    SGLX_IMG_texture_compression_pvrtc,
    SGLX_IMG_multisampled_render_to_texture,
    SGLX_NV_fence,
    SGLX_NV_coverage_sample,
    SGLX_NV_depth_nonlinear,
    SGLX_QCOM_extended_get2,
    SGLX_QCOM_extended_get,
    SGLX_QCOM_perfmon_global_mode,
    SGLX_QCOM_writeonly_rendering,
    SGLX_QCOM_tiled_rendering,
    // Must stay last: its value, 42, is the number of extensions before it, and it serves as the
    // table's size and the bound for valid ids.
    SGLX_COUNT,
};

/// The extension's GL name ("GL_OES_depth24"), or null for an id outside the list.
const char* SGLExtensionName(uint32_t extension);
