#include "connection/IoServerCalls.h"

IoServerCalls::IoServerCalls(CServerConnection& connection)
    : _connection(connection)
{
}
