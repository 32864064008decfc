// Blocks of a shared list built by hand, to make re-deliveries that share some blocks and rebuild
// others, as the live queries' patches do.
#pragma once

#include "donnees/liste_partagee.h"

#include <initializer_list>
#include <memory>
#include <utility>

namespace test {

template <typename T>
typename ListePartagee<T>::BlocPartage bloc(QList<T> elements) {
    auto b = std::make_shared<typename ListePartagee<T>::Bloc>();
    b->elements = std::move(elements);
    return b;
}

template <typename T>
typename ListePartagee<T>::BlocPartage bloc(std::initializer_list<T> elements) {
    return bloc(QList<T>(elements));
}

}  // namespace test
