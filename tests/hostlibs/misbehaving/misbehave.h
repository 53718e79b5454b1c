/* Control of the misbehaving stand-in for the host's two libraries. It exports
 * every Com_* and Cbf_* function the module calls; each call is logged and
 * answered as set here, so tests can drive the bindings into every corner.
 *
 * Log: one line per call, "Name(arg,arg,...)". Numbers by value in decimal,
 * input texts in double quotes, numeric results "&", a null pointer "null", a
 * text buffer "[n]" with n its capacity (its length on arrival) or
 * "[n:text]" when it did not arrive blank.
 */
#ifndef MISBEHAVE_H
#define MISBEHAVE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Every call then returns 1, writes nothing; the log is emptied. */
void Misbehave_Reset(void);
/* The status every call returns (the data library's is cut to 16 bits). */
void Misbehave_SetStatus(int32_t status);
/* Written with its NUL into every text buffer, cut to the buffer's capacity;
 * NULL writes nothing. */
void Misbehave_SetText(const char* text);
/* Fills every text buffer to its capacity with 'A'..'Z' repeated, then a NUL. */
void Misbehave_SetFill(void);
/* Written into every numeric result. */
void Misbehave_SetNumber(int32_t number);
/* The calls received since the last reset, one per line. */
const char* Misbehave_Log(void);
void Misbehave_ClearLog(void);

#ifdef __cplusplus
}
#endif

#endif
