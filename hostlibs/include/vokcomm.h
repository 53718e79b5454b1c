/* Protocol library of the host: the C ABI that the module and the host share.
 *
 * A protocol is a named data exchange for one calculation. It lives in the
 * session file TEMP/<NAME>.tmp (NAME upper-cased) in sections of the library's
 * own; the host's and the module's sections of that file are never touched.
 *
 * Every function returns a status; COM_OK (1) is success. Text results go into
 * buffers that the caller fills with blanks: the capacity of a buffer is the
 * length of the text it arrives with, and the library never writes more than
 * that many characters and a terminating NUL.
 */
#ifndef VOKCOMM_H
#define VOKCOMM_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    COM_OK = 1,
    COM_NOT_FOUND = 0,     /* the key or value asked for is not stored */
    COM_ERR_NOT_OPEN = -1, /* the protocol is unknown or not opened */
    COM_ERR_NULL = -2,     /* a required pointer argument is null */
    COM_ERR_WRITE = -3,    /* the session file cannot be written */
    COM_ERR_BAD_NAME = -4, /* the name could leave the temp directory */
    COM_ERR_BUFFER = -5    /* the caller's buffer has no room at all */
};

/* The buffers the module hands in for each text result, in characters without
 * the terminating NUL. */
enum {
    COM_NAME_SIZE = 200, /* a protocol's name */
    COM_VALUE_SIZE = 50,
    COM_UNIT_SIZE = 8,
    COM_FILE_SIZE = 200
};

#define VOKCOMM_EXPORT __attribute__((visibility("default")))

/* Opens protocol NAME; an empty (or all-blank) name creates a new protocol
 * with a fresh unique name, which is written back into the buffer. */
VOKCOMM_EXPORT int32_t Com_OpenProtocol(char* protocol);
/* Merges everything put since the open into the session file and closes. */
VOKCOMM_EXPORT int32_t Com_CloseProtocol(const char* protocol);
/* Forgets everything put since the open and closes without writing: for a
 * caller whose close failed and that will not hand those puts on. */
VOKCOMM_EXPORT int32_t Com_DiscardProtocol(const char* protocol);
VOKCOMM_EXPORT int32_t Com_GetGlobalData(const char* protocol, const char* key, char* value);
VOKCOMM_EXPORT int32_t Com_PutGlobalData(const char* protocol, const char* key, const char* value);
VOKCOMM_EXPORT int32_t Com_GetDataParam(const char* protocol, const char* key, char* value,
                                        char* unit);
VOKCOMM_EXPORT int32_t Com_PutDataParam(const char* protocol, const char* key, const char* value,
                                        const char* unit);
VOKCOMM_EXPORT int32_t Com_GetDataFile(const char* protocol, char* file);
VOKCOMM_EXPORT int32_t Com_PutDataFile(const char* protocol, const char* file);
VOKCOMM_EXPORT int32_t Com_PutDDErrCode(const char* protocol, int32_t code);

/* The host's side: read back what the module left in a protocol. These work on
 * the session file directly and need no open. */
VOKCOMM_EXPORT int32_t Com_GetDDErrCode(const char* protocol, int32_t* code);
VOKCOMM_EXPORT int32_t Com_GetDataParamCount(const char* protocol, int32_t* count);
/* Parameter number index (1-based, in the order first stored). */
VOKCOMM_EXPORT int32_t Com_GetDataParamAt(const char* protocol, int32_t index, char* key,
                                          char* value, char* unit);

#ifdef __cplusplus
}
#endif

#endif
