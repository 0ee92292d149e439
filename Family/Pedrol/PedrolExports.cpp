// The export of the soil reference book: each call a new book with an empty
// exchange list.
#include "Family/Interfaces/Exports.h"
#include "Family/Pedrol/Unit_SoilReferenceBook.h"

TALUVO_EXPORT void CreateSoilReferenceBook(ISoilReferenceBook** result)
{
    *result = MakeCounted<TSoilReferenceBook>().Detach();
}
