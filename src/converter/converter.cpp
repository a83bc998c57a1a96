// converter
