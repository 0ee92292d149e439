/*
 * TOGLFont forwards observer notifications and lookups to its wrapped font when it supports them,
 * and the font register lives in the library globals.
 */
#include "Source/DLLs/Vantric/Classes.h"

#include "Source/DLLs/Vantric/Globals.h"

TOGLFont::TOGLFont(TRef<IBGFont> font) : FBGFont(std::move(font)) {}

void TOGLFont::ObjectChanged(IInterface* sender)
{
    if (TRef<IObserver> observer = QueryRef<IObserver>(FBGFont))
        observer->ObjectChanged(sender);
}

TRef<IObserverList> TOGLFont::GetObservers()
{
    TRef<IObservable> observable = QueryRef<IObservable>(FBGFont);
    return observable ? observable->GetObservers() : nullptr;
}

TFontRegister& TFontRegister::Instance() { return LibraryGlobals().FontRegister; }
