/*
 * A flash config region written from a file of its exact length.
 */
#ifndef MGMT_FC_CONFIG_IMAGES_H
#define MGMT_FC_CONFIG_IMAGES_H

#include <cstdint>

/* Writes config region `region` from the first bytes of the file at
 * `path`, as many as the region holds (regions 0-4: 60, 5-7: 68, 15: 12,
 * 16: 8). Return: RM_STATUS_OK; RM_STATUS_ERROR_INVALID_ARGUMENT for a null
 * path; 0xFFF30000 (RM_STATUS_ERROR_CONFIG_REGION_LENGTH) or-ed with the
 * region for any other region, the file not opened; 0xFFFA0000
 * (RM_STATUS_ERROR_FW_FILE_OPEN) when it cannot be opened; 0xFFF90002
 * (RM_STATUS_ERROR_FW_IMAGE_EOF) when it is shorter; 0xFFF90001
 * (RM_STATUS_ERROR_FW_FILE_READ) on another read error; the write's
 * failure. */
uint32_t LoadConfigImage(uint32_t board, const char* path, uint32_t region);

#endif
